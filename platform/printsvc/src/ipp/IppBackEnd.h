// The server that serves the families when one was chosen (printsvc/CvDPIpp.h), and the
// catch-up calls the printer families make before they read printers from the world.
#pragma once

#include <memory>
#include <string>

#include "ipp/IppMirror.h"
#include "ipp/IppServer.h"

namespace vesk::printsvc::ipp {

// The server in use, null when the world serves.
std::shared_ptr<IppServer> ServerInUse();

// Reads the server's printers into the world (nothing without a server). 0 or an error
// word; on a failure the world's printers stay as they were.
uint32_t CatchUpPrinters();
// Reads one printer's state into the world (nothing without a server).
uint32_t CatchUpPrinter(const std::string& name);
// The control on the server's queue `name` (kCvDPErrBadArgument without a server). The
// world's copy of the printer is left to the server's event, which the viewers' rows
// follow like any other state change.
uint32_t ControlServerPrinter(const std::string& name, PrinterControl control);

}  // namespace vesk::printsvc::ipp
