#include "win/Spooler.h"

#include <gtest/gtest.h>

#include "runtime/FaultInjector.h"
#include "win/Settings.h"

TEST(Spooler, OpensListedPrintersAndRecordsTheirPropertiesDialogs) {
  auto& settings = vesk::win::Settings::The();
  ASSERT_TRUE(settings.LoadText("[devices]\nSales Laser=drv,LPT1:\n", "fixture"));
  ClearPrinterPropertiesCalls();
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterA("sales laser", &printer, nullptr));
  auto owner = reinterpret_cast<HWND>(0x31);
  EXPECT_TRUE(PrinterProperties(owner, printer));
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_FALSE(PrinterProperties(owner, printer));  // closed handles are refused

  ASSERT_EQ(PrinterPropertiesCalls().size(), 1u);
  EXPECT_EQ(PrinterPropertiesCalls()[0].owner, owner);
  EXPECT_EQ(PrinterPropertiesCalls()[0].printer, "sales laser");

  EXPECT_FALSE(OpenPrinterA("Unknown", &printer, nullptr));
  EXPECT_EQ(printer, nullptr);
  EXPECT_FALSE(OpenPrinterA("", &printer, nullptr));
  vesk::TheFaults().FailNext("OpenPrinter", 0, 0);
  EXPECT_FALSE(OpenPrinterA("Sales Laser", &printer, nullptr));
  EXPECT_EQ(OpenPrinterCount(), 0);
  settings.LoadDefault();
}
