/*
 * Opens printers by name and checks which names the spooler knows: those listed under "devices" in
 * the settings, and those registered on the workstation of the current world. Handles from
 * OpenPrinterA serve the properties dialog until ClosePrinter ends them. Dialog calls are recorded
 * for the test to read, and the tests end by checking that no printer is left open.
 */
#include "win/Spooler.h"

#include <gtest/gtest.h>

#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"
#include "win/Settings.h"

TEST(Spooler, OpensListedPrintersAndRecordsTheirPropertiesDialogs) {
  auto& settings = vesk::win::Settings::The();
  ASSERT_TRUE(settings.LoadText("[devices]\nSales Laser=drv,LPT1:\n", "fixture"));
  // The record outlasts a single test, so it is emptied before the calls are counted.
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
  // The record keeps the name as the caller wrote it, not the "Sales Laser" of the settings. The
  // refused call on the closed handle added nothing.
  EXPECT_EQ(PrinterPropertiesCalls()[0].printer, "sales laser");

  EXPECT_FALSE(OpenPrinterA("Unknown", &printer, nullptr));
  // The variable still held the closed handle, so this shows that a failed open sets it to null.
  EXPECT_EQ(printer, nullptr);
  EXPECT_FALSE(OpenPrinterA("", &printer, nullptr));
  vesk::TheFaults().FailNext("OpenPrinter", 0, 0);
  EXPECT_FALSE(OpenPrinterA("Sales Laser", &printer, nullptr));
  EXPECT_EQ(OpenPrinterCount(), 0);
  settings.LoadDefault();
}

// A printer installed on the workstation is known to the spooler by each of its registered
// names, without a "devices" entry; a printer agent that is not installed is not.
TEST(Spooler, OpensPrintersInstalledOnTheWorkstationByTheirRegisteredNames) {
  vesk::test::ScopedWorld scoped(vesk::test::WorldBuilder()
                                     .Tree("T")
                                     .Org("Acme")
                                     .Manager("PSM1")
                                     .Printer("Laser")
                                     .InstalledOnWorkstation()
                                     .Printer("Plotter")
                                     .InstalledOnWorkstation()
                                     .Printer("Elsewhere")
                                     .Build());
  // A second registration of the same agent under another name; the lookup goes by this name, not
  // the agent's.
  vesk::InstalledPrinter second = vesk::OwnRegistration("Plotter");
  second.name = "Plotter (upstairs)";
  scoped.World().workstation.printers.push_back(second);

  struct Case {
    const char* name;
    bool opens;
  };
  for (const Case& c : {Case{"laser", true}, Case{"PLOTTER (UPSTAIRS)", true},
                        Case{"Plotter", false},  // the registry names it only under its other name
                        Case{"Elsewhere", false}, Case{"Nobody", false}}) {
    HANDLE printer = nullptr;
    EXPECT_EQ(OpenPrinterA(c.name, &printer, nullptr) != FALSE, c.opens) << c.name;
    // Only a successful open leaves a handle to close, as a failed one leaves null.
    if (printer != nullptr) {
      EXPECT_TRUE(ClosePrinter(printer));
    }
  }
  EXPECT_EQ(OpenPrinterCount(), 0);
}
