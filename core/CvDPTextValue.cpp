/*
 * Moves text between 16-bit value records and local strings. The record's size is kept in bytes
 * while the conversion counts units, so reading halves it and storing multiplies it.
 */
#include "core/CvDPTextValue.h"

#include <string>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/TextConversion.h"

namespace {

constexpr const char* kModule = "propguts";
constexpr uint32_t kLineGetArgument = 2441;
constexpr uint32_t kLineDeleteArgument = 2470;
constexpr uint32_t kLineSetArgument = 2526;

}  // namespace

int32_t GetCvDPText(AccessorRef_T accessor, const CvDPText* text, char** out) {
  if (accessor == nullptr) return -3;
  if (text == nullptr || out == nullptr || (text->size != 0 && text->text == nullptr)) {
    return HeyRecordError(accessor, kErrArgument, kLineGetArgument, kModule);
  }
  if (text->size == 0) return 0;
  // The division drops an odd last byte: a size of 6 or 7 allows three units.
  return HeyUnicodeToLocalN(accessor, text->text, static_cast<int32_t>(text->size / 2), out);
}

int32_t SetCvDPText(AccessorRef_T accessor, CvDPText* text, const char* src) {
  if (accessor == nullptr) return -3;
  if (text == nullptr || src == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineSetArgument, kModule);
  }
  char16_t* unicode = nullptr;
  const int32_t status = HeyLocalToUnicode(accessor, &unicode, src, kHeyConvertAsIs);
  if (status != 0) return status;
  MyFree(text->text);
  text->text = unicode;
  // length() leaves out the terminator, so "ab" is stored with size (2 + 1) * 2 = 6.
  text->size = static_cast<uint32_t>((std::char_traits<char16_t>::length(unicode) + 1) *
                                     sizeof(char16_t));
  return 0;
}

int32_t DeleteCvDPText(AccessorRef_T accessor, CvDPText* text) {
  if (text == nullptr) return HeyRecordError(accessor, kErrArgument, kLineDeleteArgument, kModule);
  return DeleteCvDPText(text);
}

int32_t DeleteCvDPText(CvDPText* text) {
  if (text == nullptr) return -1;
  MyFree(text->text);
  // With the pointer cleared, a later SetCvDPText or a second delete cannot free the same
  // characters again.
  text->text = nullptr;
  text->size = 0;
  return 0;
}
