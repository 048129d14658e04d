/*
 * Fills two list boxes with the names and values of a job's properties and edits one property in
 * place. SetupWindow adds the job's list and then the document's, and AddProperties puts the same
 * Property pointer behind the name row and the value row. IdbModify needs both rows at the same
 * index: it takes the property from the name row, runs a text or number dialog, stores the result
 * in the property and rebuilds both rows. The rows only borrow the properties, which must outlive
 * them.
 */
#include "config_dialogs/TAdvancedTabDialog.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "attributes/Property.h"
#include "config_dialogs/ConfigText.h"
#include "config_dialogs/TFeaturesAttrModifyDialogs.h"
#include "config_dialogs/TLockButton.h"
#include "config_dialogs/TMyListBox.h"
#include "config_dialogs/TProfilesDialog.h"
#include "core/StringValue.h"
#include "owl/Button.h"
#include "printer/JobConfig.h"

namespace {

constexpr uint32_t kNoTextForm = 4624;
constexpr uint32_t kCannotEdit = 4636;
constexpr uint32_t kNoMemory = 4632;

// One number value as the table of kinds writes it; false for kinds without a number.
bool NumberText(const PropertyValue& v, std::string* out) {
  char buffer[24];
  switch (v.valueKind) {
    // Kinds 1 and 3 keep a signed number in the unsigned field: 0xFFFFFFFF is written as -1 here,
    // but as 4294967295 for kinds 2 and 4.
    case 1: std::snprintf(buffer, sizeof buffer, "%" PRId32, static_cast<int32_t>(v.number)); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%" PRIu32, v.number); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%" PRId32, static_cast<int32_t>(v.number)); break;
    case 4: std::snprintf(buffer, sizeof buffer, "%" PRIu32, v.number); break;
    default: return false;
  }
  *out = buffer;
  return true;
}

struct NumberRange {
  int64_t lo, hi;
};

// IdbModify asks for the range twice, once for the limits of the number dialog and once to check
// the text that comes back.
NumberRange RangeOf(uint32_t kind) {
  switch (kind) {
    case 1: return {-255, 255};
    case 2: return {0, 65535};
    case 3: return {-65535, 65535};
    default: return {0, 0xFFFFFFFFll};
  }
}

}  // namespace

std::string HeyPropertyValueText(const Property& property) {
  std::string text;
  // A flag rather than a test for empty `text`, so that an empty first value still gets its
  // separator: "" and "a" give "; a".
  bool first = true;
  for (const PropertyValue* v = property.values; v != nullptr; v = v->next) {
    std::string one;
    if (v->valueKind == 0) {
      one = v->text != nullptr ? v->text : "";
    } else if (!NumberText(*v, &one)) {
      // One value without a text form replaces the whole text, values already joined included.
      return ConfigString(kNoTextForm);
    }
    if (!first) text += "; ";
    text += one;
    first = false;
  }
  return text;
}

DEFINE_RESPONSE_TABLE1(TAdvancedTabDialog, TPropertyPage)
  EV_BN_CLICKED(TAdvancedTabDialog::kModify, IdbModify),
  EV_LBN_SELCHANGE(TAdvancedTabDialog::kNames, IdlNames),
  EV_LBN_SELCHANGE(TAdvancedTabDialog::kValues, IdlValues),
END_RESPONSE_TABLE;

TAdvancedTabDialog::TAdvancedTabDialog(TPropertyDialog* dialog, JobConfig* job)
    : TPropertyPage(dialog, TResId(622)),
      job_(job),
      names_(new TMyListBox(this, kNames)),
      values_(new TMyListBox(this, kValues)),
      modify_(new TButton(this, kModify)),
      lock_(new TLockButton(this, kLock, 0)) {
  names_->SetPartner(values_);
  values_->SetPartner(names_);
}

void TAdvancedTabDialog::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (!IsUsable()) {
    ShowWindow(SW_HIDE);
    return;
  }
  lock_->ShowWindow(VeskProfilesDefaultsMode() ? SW_SHOW : SW_HIDE);
  modify_->ShowWindow(SW_HIDE);
  AddProperties(job_->jobProperties);
  AddProperties(job_->documentProperties);
}

void TAdvancedTabDialog::AddProperties(const PropertyList& list) {
  for (int32_t i = 0; i < list.GetPropertyCount(); ++i) {
    Property* p = list.GetProperty(i);
    if (p == nullptr) continue;
    // A property without a name still gets a row, which keeps the two boxes level.
    const int row = names_->AddString(p->name != nullptr ? p->name : "");
    const int valueRow = values_->AddString(HeyPropertyValueText(*p).c_str());
    names_->SetItemData(row, reinterpret_cast<LPARAM>(p));
    values_->SetItemData(valueRow, reinterpret_cast<LPARAM>(p));
  }
}

// The partner link keeps both rows selected; nothing else follows a selection.
void TAdvancedTabDialog::IdlNames() {}
void TAdvancedTabDialog::IdlValues() {}

void TAdvancedTabDialog::IdbModify() {
  const int row = names_->GetSelIndex();
  if (row < 0) return;
  names_->SetSelIndex(row);
  values_->SetSelIndex(row);
  auto* property = reinterpret_cast<Property*>(names_->GetItemData(row));
  // Only a property with exactly one value is edited; one with no value or several is left alone
  // without a message.
  if (property == nullptr || property->values == nullptr || property->values->next != nullptr) return;
  PropertyValue& value = *property->values;
  if (value.valueKind > 6) {
    ConfigMessage(this, kConfigFailureTitle, kCannotEdit);
    names_->SetFocus();
    return;
  }
  // NumberText has no text for kinds 5 and 6, and RangeOf would give them the limits of kind 4, so
  // they must leave before the number branch.
  if (value.valueKind == 5 || value.valueKind == 6) return;

  std::string text;
  int result = -1;
  if (value.valueKind == 0) {
    text = value.text != nullptr ? value.text : "";
    TFeaturesAttrModifyTextDialog dialog(this, property->name, &text);
    result = dialog.Execute();
  } else {
    NumberText(value, &text);
    const NumberRange range = RangeOf(value.valueKind);
    // The entry takes unsigned numbers only: a signed kind is edited over its
    // non-negative part, so a negative value is never turned into a huge one.
    TFeaturesAttrModifyNumberDialog dialog(this, property->name, &text,
                                           static_cast<uint32_t>(range.lo < 0 ? 0 : range.lo),
                                           static_cast<uint32_t>(range.hi));
    result = dialog.Execute();
  }
  // A result of -1 is reported as lack of memory; any other result except IDOK, such as Cancel,
  // ends quietly.
  if (result == -1) {
    ConfigMessage(this, kConfigFailureTitle, kNoMemory);
    return;
  }
  if (result != IDOK) return;

  if (value.valueKind == 0) {
    if (HeySetString(&value.text, text.c_str()) != 0) return;
  } else {
    // strtoll reports overflow through errno but does not clear it, so an older error would be
    // taken for its own.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    const NumberRange range = RangeOf(value.valueKind);
    // A text without a number, or with one out of range, leaves the property and its rows as they
    // were.
    if (errno != 0 || end == text.c_str() || number < range.lo || number > range.hi) return;
    value.number = static_cast<uint32_t>(number);
  }
  // Reached only once the new value is stored, so a cancelled or refused edit does not mark the
  // property.
  property->changed = 1;
  // Each row is deleted and inserted again at the same index to change its text. Its item data and
  // selection go with the old row and have to be set anew.
  names_->DeleteString(row);
  names_->InsertString(property->name != nullptr ? property->name : "", row);
  names_->SetItemData(row, reinterpret_cast<LPARAM>(property));
  values_->DeleteString(row);
  values_->InsertString(HeyPropertyValueText(*property).c_str(), row);
  values_->SetItemData(row, reinterpret_cast<LPARAM>(property));
  names_->SetSelIndex(row);
  values_->SetSelIndex(row);
}
