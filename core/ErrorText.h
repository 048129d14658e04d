// Turning failures into words for the user: the text of an accessor's error record, and
// the error message box whose texts come from the resource module.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

class TModule;
class TWindow;

// Replaces `*text` (an owned string, core/StringValue.h) by one line describing the
// accessor's error record: the common lead-in (string 4666) followed by the words for the
// error word's class, or the out-of-memory text (string 4654) alone for 0x30A0001.
// When a work buffer cannot be allocated `*text` is freed and set to null. A null `text`
// does nothing; a null accessor leaves `*text` as it is.
void CreateErrorStringFromLibError(AccessorRef_T accessor, char** text);

// Shows an error message box and returns its result, or -1 when it is not shown.
//   window        owner of the box and of the focus control; may be null
//   module        where the title and message strings live; null: the window's module
//                 (no window and no module: -1)
//   focusId       control of `window` that gets the focus afterwards; 0 for none
//   titleId       string id of the title; 0: `titleText` is the title (neither: -1).
//                 String 4685 of the resource module is appended to the title.
//   messageId     string id of the message
//   style         message box style (MB_...)
//   suffix        appended to the message; may be null
//   titleText     the title when titleId is 0; may be null
//   substitutions, substitutionCount
//                 "&N" in the message is replaced by substitutions[N]; a null element or
//                 an N outside the array gives nothing; "&" without digits stays. Null
//                 substitutions: the message is used as it is.
//   accessor      when given, its error text (CreateErrorStringFromLibError) is added on a
//                 line of its own when it is not empty
int MessageERR(TWindow* window, TModule* module, int focusId, uint32_t titleId,
               uint32_t messageId, uint32_t style, const char* suffix, const char* titleText,
               const char* const* substitutions, int substitutionCount,
               AccessorRef_T accessor);
