// A hand-built accessor for the helpers that need only its error record and conversion
// handles, so they can be tested without the print-services world.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "locale/Converter.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPTypes.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

class TestAccessor {
 public:
  explicit TestAccessor(const char* charset = "UTF-8")
      : toUnicode_(locale::CreateConverter(locale::Direction::LocalToUnicode, charset)),
        toLocal_(locale::CreateConverter(locale::Direction::UnicodeToLocal, charset)) {
    handles_.localToUnicode = toUnicode_.get();
    handles_.unicodeToLocal = toLocal_.get();
    accessor_.moduleName = moduleName_;
    accessor_.conversionHandles = &handles_;
  }
  ~TestAccessor() { TheFaults().Clear(); }
  TestAccessor(const TestAccessor&) = delete;
  TestAccessor& operator=(const TestAccessor&) = delete;

  AccessorRef_T get() { return &accessor_; }
  CvDPConversionHandles& handles() { return handles_; }

  // Forgets the last record, with detail words set so that clearing them shows.
  void Reset() {
    accessor_.errorWord = 0;
    accessor_.detailWord1 = 77;
    accessor_.detailWord2 = 77;
    accessor_.line = 0;
    std::memset(moduleName_, 0, sizeof moduleName_);
  }

  void ExpectRecorded(uint32_t word, uint32_t line, const char* module, int32_t detail1 = 0) const {
    EXPECT_EQ(accessor_.errorWord, word);
    EXPECT_EQ(accessor_.line, line);
    EXPECT_STREQ(moduleName_, module);
    EXPECT_EQ(accessor_.detailWord1, detail1);
    EXPECT_EQ(accessor_.detailWord2, 0);
  }
  void ExpectNothingRecorded() const {
    EXPECT_EQ(accessor_.errorWord, 0u);
    EXPECT_EQ(accessor_.line, 0u);
  }

 private:
  std::unique_ptr<locale::Converter> toUnicode_;
  std::unique_ptr<locale::Converter> toLocal_;
  CvDPConversionHandles handles_{};
  char moduleName_[kCvDPModuleNameSize] = {};
  CvDPAccessor accessor_{};
};

// A world installed for one test and an accessor of the print-services client made in it.
class WorldAccessor {
 public:
  explicit WorldAccessor(vesk::World world) : world_(std::move(world)) {
    EXPECT_EQ(CvDPCreateAccessor(nullptr, &accessor_), 0);
  }
  ~WorldAccessor() { CvDPDestroyAccessor(&accessor_); }
  WorldAccessor(const WorldAccessor&) = delete;
  WorldAccessor& operator=(const WorldAccessor&) = delete;

  AccessorRef_T get() { return accessor_; }
  void ExpectRecorded(uint32_t word, uint32_t line, const char* module, int32_t detail1 = 0) const {
    EXPECT_EQ(accessor_->errorWord, word);
    EXPECT_EQ(accessor_->line, line);
    EXPECT_STREQ(accessor_->moduleName, module);
    EXPECT_EQ(accessor_->detailWord1, detail1);
  }

 private:
  ScopedWorld world_;
  AccessorRef_T accessor_ = nullptr;
};

// Makes the next `times` global-memory allocations fail, after `skip` that succeed.
inline void FailAllocations(int skip = 0, int times = 1) {
  TheFaults().FailLater("GlobalAlloc", skip, 0, 0, times);
}

}  // namespace vesk::test
