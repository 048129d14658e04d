// What the printer information dialogs read from a printer and how they show it: the state
// reasons in the order their list box keeps, the status text with the state it implies, and
// the number of jobs the printer holds.
#pragma once

#include <cstdint>
#include <string>

#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPTypes.h"

class TListBox;

// The state a printer information dialog shows its picture for: 1 ready, 2 warning, 3
// error, 4 unknown; 0 while nothing has decided it yet.
inline constexpr int kInfoStateUndecided = 0;
inline constexpr int kInfoStateReady = 1;
inline constexpr int kInfoStateWarning = 2;
inline constexpr int kInfoStateError = 3;
inline constexpr int kInfoStateUnknown = 4;

// The text every read that fails shows.
inline constexpr uint32_t kStrInfoUnknown = 2025;

// Texts shown for a printer known only by its address.
inline constexpr uint32_t kStrInfoNotInDirectory = 4644;
inline constexpr uint32_t kStrInfoAddressOnly = 4646;

// The identity texts of the printer information record as the dialogs show them: the name,
// the two descriptive texts and the directory object's name; for a printer known only by
// address strings 4644, 4644 and 4646 in place of the last three; string 2025 in all four
// when the record cannot be read (then `record` is left as the library left it).
struct PrinterInfoTexts {
  std::string name;
  std::string description;
  std::string location;
  std::string directoryName;
};
// True when the record was read into `record`.
bool ReadPrinterInfoTexts(AccessorRef_T accessor, CvDPRef_T printer, CvDPPrtPrinterInfo* record,
                          PrinterInfoTexts* out);

// A state reason's severity word as the dialogs rank it: 3 and 2 as they are, any other 1.
uint32_t ReasonSeverity(uint32_t word);

// Where a reason goes in `list`, whose rows carry their severity as item data: the list
// runs by ascending severity and, within one severity, by case-blind text; a new reason
// goes before the first row of its severity whose text is not smaller (or before the first
// row of a higher severity).
int ReasonInsertIndex(const TListBox& list, const std::string& text, uint32_t severity);

// Inserts every value of entry 100 (state reasons) of `status` into `list` as above. A
// reason whose text cannot be formed (an identifier without a display text, a text that
// cannot be converted) is left out.
void ListStateReasons(AccessorRef_T accessor, CvDPASRef_T status, TListBox& list);

// Reads the printer's status (CvDPPrtGetStatus): the status text is entry 109 interpreted,
// or string 2025 when the status, the entry or its text is missing; when entry 109 is there
// its reasons are listed into `reasons`. The state: `unreadableState` when the status
// cannot be read; warning when entry 120 says the printer is not ready; else, when the
// reasons list is empty, ready, otherwise the severity of its first row.
void ReadPrinterStatus(AccessorRef_T accessor, CvDPRef_T printer, int unreadableState,
                       TListBox& reasons, std::string* text, int* state);

// The number of jobs the printer holds: its own attributes 3.2.30 (held) and 3.2.31
// (waiting) added together, read from the agent one after the other. False when either
// cannot be read.
bool ReadPrinterJobCount(AccessorRef_T accessor, CvDPRef_T printer, uint64_t* count);
