// The printer spooler's few calls the library makes: opening a Windows printer by name to
// show its properties dialog. The printers this machine knows are the keys of the
// "devices" profile section ("name=driver,port") and the printers installed on the
// workstation, by their registered names. The properties dialog is not shown; its
// requests are recorded and answered TRUE (the fault injector can make "OpenPrinter" and
// "PrinterProperties" fail).
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

using HANDLE = void*;

// Opens the printer `name`. TRUE and a handle in `printer` when the "devices" section
// lists it or the workstation has a printer registered under it (without regard to case);
// FALSE otherwise. `defaults` is ignored.
BOOL OpenPrinterA(const char* name, HANDLE* printer, void* defaults);
BOOL ClosePrinter(HANDLE printer);

// Shows the properties dialog of an open printer for `owner`. FALSE for a handle that is
// not open.
BOOL PrinterProperties(HWND owner, HANDLE printer);

struct PrinterPropertiesCall {
  HWND owner = nullptr;
  std::string printer;
};

// The properties dialogs asked for, oldest first, and forgetting them.
std::vector<PrinterPropertiesCall> PrinterPropertiesCalls();
void ClearPrinterPropertiesCalls();

// How many printer handles are open (tests check every path closes what it opened).
int OpenPrinterCount();
