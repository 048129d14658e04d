/*
 * Loads a test library through the LoadLibrary family and checks handles, exports and error
 * reporting. Each load yields its own handle to be freed once, and freeing one leaves another
 * handle over the same file usable.
 */
#include "win/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/FaultInjector.h"

TEST(DynamicLibrary, LoadsFindsAndFreesATestLibrary) {
  // The count is compared with this starting value at the end, so libraries already loaded
  // elsewhere do not matter.
  int before = LoadedLibraryCount();
  HMODULE module = LoadLibrary(VESK_TEST_DYLIB);
  ASSERT_NE(module, nullptr) << LoadLibraryError();
  EXPECT_EQ(std::string(GetLibraryPath(module)), VESK_TEST_DYLIB);
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "VeskTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);

  HMODULE again = LoadLibrary(VESK_TEST_DYLIB);  // a second handle over the same file
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(module));  // freed handles are refused, not reused
  EXPECT_EQ(GetProcAddress(module, "VeskTestAnswer"), nullptr);
  EXPECT_NE(GetProcAddress(again, "VeskTestAnswer"), nullptr);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_EQ(LoadedLibraryCount(), before);
}

TEST(DynamicLibrary, FailuresSayWhy) {
  EXPECT_EQ(LoadLibrary("/nonexistent/dpctlw32.dll"), nullptr);
  EXPECT_NE(std::string(LoadLibraryError()).find("dpctlw32.dll"), std::string::npos);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  // The same path loads in the test above, so the null comes from this fault, which that one call
  // uses up.
  vesk::TheFaults().FailNext("LoadLibrary", 0, 0);
  EXPECT_EQ(LoadLibrary(VESK_TEST_DYLIB), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "VeskTestAnswer"), nullptr);
}
