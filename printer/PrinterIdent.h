// The identity of one printer agent as plain strings: its description and location (kept
// in its directory object when it has one, else on the agent), extension module, full
// directory name, network address, version, make and model, note and manager.
// Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

class PrinterIdent {
 public:
  // Stores both (the caller keeps them), clears every string and reads the printer's
  // reference-type flags. Reports nothing: a failed flags read leaves the flags 0, and Get
  // and Set on a null accessor or reference record 0x1000001 and return -1.
  PrinterIdent(AccessorRef_T accessor, CvDPRef_T printerRef);
  // Frees every string member.
  ~PrinterIdent();
  PrinterIdent(const PrinterIdent&) = delete;
  PrinterIdent& operator=(const PrinterIdent&) = delete;

  // Reads every member; an attribute without a value leaves its member null. Returns 0,
  // the client library's status, or -1 with the error record set (0x30A0001 when an address
  // cannot be formatted, a conversion error). The first failure ends the read; members
  // filled before it keep their new values.
  int32_t Get();
  // Writes the writable members that are not null: description and location to the
  // directory object (flag 2; an empty text removes the attribute) and, with flag 4, to the
  // agent; the extension module and the note to the agent. Returns as Get.
  int32_t Set();

  // Members in their fixed order. The strings are owned local strings (change them with
  // HeySetString, core/StringValue.h); null when the attribute has no value.
  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  char* description = nullptr;      // directory "Description" (17) or agent entry 89
  char* location = nullptr;         // directory "Location" (18) or agent entry 98
  char* extensionModule = nullptr;  // own 3.2.26, the printer's extension module
  char* fullName = nullptr;         // the directory name; read with flag 2 only
  char* addressKind = nullptr;      // "IPX" or "IP"; with flag 2 only
  char* address = nullptr;          // the network address as text; with flag 2 only
  char* agentVersion = nullptr;     // entry 5
  char* makeModel = nullptr;        // entry 3
  char* note = nullptr;             // entry 13
  char* managerName = nullptr;      // entry 4
  char* extensionModuleRead = nullptr;  // the extension module as it was read
  uint8_t refFlags = 0;

 private:
  int32_t GetDirectory();
  int32_t SetDirectory(CvDPASRef_T set);
};
