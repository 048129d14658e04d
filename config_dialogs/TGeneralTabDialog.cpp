/*
 * Shows a configuration record within the limits and locks of the printer's defaults, and stores
 * the controls back on OK. SetupWindow first brings unset or excessive values into range and then
 * fills the controls; the two limit handlers keep the copy count and the priority list in step
 * with the limits while the user edits. CanClose is the way back: it reads the texts and maps them
 * to record values, and only in defaults mode does it store the limits and locks too. The record
 * and the defaults are borrowed and must outlive the page.
 */
#include "config_dialogs/TGeneralTabDialog.h"

#include <cstring>
#include <string>

#include "config_dialogs/ConfigText.h"
#include "config_dialogs/TLockButton.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIncDec.h"
#include "controls/NNumericEdit.h"
#include "core/StringValue.h"
#include "locale/LocalText.h"
#include "module/ModuleState.h"
#include "owl/ComboBox.h"
#include "owl/Edit.h"
#include "owl/GroupBox.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigSupported.h"
#include "printer/PrinterDefaultConfig.h"

namespace {

constexpr uint32_t kHighestText = 4620;
constexpr uint32_t kMiddleText = 4619;
constexpr uint32_t kLowestText = 4618;
constexpr uint32_t kNoChoiceText = 4621;
constexpr uint32_t kPrinterChoiceText = 4622;
constexpr uint32_t kNoMediumText = 4623;

// Text limits of the combo boxes in characters (the controls count the terminator).
constexpr uint32_t kCannotSave = 4633;  // the profiles dialog's own "could not be saved"
constexpr UINT kLevelLimit = 10 + 1;
constexpr UINT kListChoiceLimit = 14 + 1;
constexpr UINT kMediumLimit = 55 + 1;

std::string TextOf(const TWindow& w) { return w.GetText(); }

void AddTexts(TComboBox& box, HeyList& list) {
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    if (item->name != nullptr) box.AddString(item->name);
  }
}

// Shows `text` in the box: the row of that text when there is one, else the text itself.
void ShowText(TComboBox& box, const std::string& text) {
  const int row = box.FindExactString(text.c_str());
  if (row >= 0) {
    box.SetSelIndex(row);
  } else {
    box.SetText(text.c_str());
  }
}

}  // namespace

// Compares with the resource strings, the same ones the boxes are filled from. The result is one
// fixed value per level, so going from number to text and back loses detail: 70 shows as highest
// and comes back as 100. CanClose therefore calls this only for a level the user changed.
int32_t HeyPriorityFromText(const char* text) {
  if (text == nullptr) return kPriorityLowest;
  if (SameText(text, kHighestText)) return kPriorityHighest;
  if (SameText(text, kMiddleText)) return kPriorityMiddle;
  return kPriorityLowest;
}

uint32_t HeyPriorityTextId(int32_t priority) {
  // The bounds are exclusive: 67 is highest, 66 and 34 are middle, 33 is lowest, and so is an
  // unset -1.
  if (priority > 66) return kHighestText;
  if (priority > 33) return kMiddleText;
  return kLowestText;
}

DEFINE_RESPONSE_TABLE1(TGeneralTabDialog, TPropertyPage)
  EV_BN_CLICKED(TGeneralTabDialog::kOctetRemove, IdbDropOctet),
  EV_CHILD_NOTIFY(TGeneralTabDialog::kPriorityLimit, CBN_CLOSEUP, IdcPriorityLimit),
  EV_CHILD_NOTIFY(TGeneralTabDialog::kPriorityLimit, CBN_SELCHANGE, IdcPriorityLimit),
  EV_MESSAGE(kMsgIncDecValueChanged, EvValueChanged),
END_RESPONSE_TABLE;

TGeneralTabDialog::TGeneralTabDialog(TPropertyDialog* dialog, AccessorRef_T accessor,
                                     CvDPRef_T printer, PrinterConfig* record,
                                     PrinterDefaultConfig* defaults)
    : TPropertyPage(dialog, TResId(608)),
      accessor_(accessor),
      printer_(printer),
      record_(record),
      defaults_(defaults),
      supported_(std::make_unique<PrinterConfigSupported>(accessor, printer)),
      defaultsMode_(VeskProfilesDefaultsMode()),
      copies_(new NIncDec(this, kCopies, 0)),
      copiesLimit_(new NIncDec(this, kCopiesLimit, 0)),
      priority_(new TComboBox(this, kPriority, kLevelLimit)),
      listChoice_(new TComboBox(this, kListChoice, kListChoiceLimit)),
      medium_(new TComboBox(this, kMedium, kMediumLimit)),
      priorityLimit_(new TComboBox(this, kPriorityLimit, kLevelLimit)),
      copiesLock_(new TLockButton(this, kCopiesLock, 1)),
      priorityLock_(new TLockButton(this, kPriorityLock, 1)),
      listChoiceLock_(new TLockButton(this, kListChoiceLock, defaults ? defaults->listChoiceLock : 0)),
      mediumLock_(new TLockButton(this, kMediumLock, defaults ? defaults->mediumLock : 0)) {
  // The octet controls get objects only when the record has such a text. Otherwise the four
  // pointers stay null, which SetupWindow and IdbDropOctet use as their test.
  if (record_ != nullptr && record_->octetText != nullptr) {
    octetGroup_ = new TGroupBox(this, kOctetGroup);
    octetLabel_ = new TStatic(this, kOctetLabel, 0);
    octetText_ = new TEdit(this, kOctetText, 255 + 1);
    octetRemove_ = new TButton(this, kOctetRemove);
  }
}

TGeneralTabDialog::~TGeneralTabDialog() = default;

// Uses the same bounds as HeyPriorityTextId, so the top row is the level of the limit itself: a
// limit of 50 offers middle and lowest, one of 100 all three. Lowest is offered whatever the
// limit, so the list is never empty.
void TGeneralTabDialog::FillPriorities(int32_t limit) {
  priority_->ClearList();
  if (limit > 66) priority_->AddString(ConfigString(kHighestText).c_str());
  if (limit > 33) priority_->AddString(ConfigString(kMiddleText).c_str());
  priority_->AddString(ConfigString(kLowestText).c_str());
}

void TGeneralTabDialog::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (!IsUsable()) {
    ShowWindow(SW_HIDE);
    return;
  }
  PrinterConfig& p = *record_;
  PrinterDefaultConfig& d = *defaults_;

  // An unset limit, all bits set, is replaced in the defaults themselves, because the range here,
  // the clamp below and the limit entry further down all read it as a real number.
  if (d.copyCountLimit == static_cast<uint32_t>(-1)) d.copyCountLimit = 255;
  copies_->SetRange(1, d.copyCountLimit);
  // An unset count shows the least a job can ask for; a count above the limit the limit.
  uint32_t copies = p.copyCount == static_cast<uint32_t>(-1) || p.copyCount == 0 ? 1 : p.copyCount;
  // With a limit of 10, a stored 25 shows as 10, while an unset or zero count shows as 1.
  copies_->SetValue(copies > d.copyCountLimit ? d.copyCountLimit : copies);

  if (d.priorityLimit == -1) d.priorityLimit = kPriorityHighest;
  // Lowered in the record, not just on screen: CanClose does not write a priority whose level text
  // is unchanged, so the excess would otherwise stay stored.
  if (p.priority > d.priorityLimit) p.priority = d.priorityLimit;
  FillPriorities(d.priorityLimit);
  // Remembered so that CanClose can tell a level the user picked from one that was merely
  // displayed.
  shownPriority_ = ConfigString(HeyPriorityTextId(p.priority));
  ShowText(*priority_, shownPriority_);

  AddTexts(*listChoice_, supported_->supportedChoices);
  listChoice_->AddString(ConfigString(kNoChoiceText).c_str());
  listChoice_->AddString(ConfigString(kPrinterChoiceText).c_str());
  // With state 1 the pointer carries the meaning: a filled text is a named choice, an empty one is
  // "no choice", and null leaves it to the printer's choice. CanClose writes the same three forms,
  // so both places must change together.
  if (p.listChoiceState == 1 && p.listChoice != nullptr) {
    ShowText(*listChoice_, p.listChoice[0] != '\0' ? std::string(p.listChoice) : ConfigString(kNoChoiceText));
  } else if (p.listChoiceState == 1) {
    ShowText(*listChoice_, ConfigString(kPrinterChoiceText));
  } else {
    ShowText(*listChoice_, ConfigString(kNoChoiceText));
  }

  AddTexts(*medium_, supported_->supportedMedia);
  medium_->AddString(ConfigString(kNoMediumText).c_str());
  ShowText(*medium_, p.medium != nullptr ? std::string(p.medium) : ConfigString(kNoMediumText));

  if (defaultsMode_) {
    copiesLock_->ShowWindow(SW_SHOW);
    // These two padlocks are always shown locked and cannot be toggled; only the list choice and
    // medium locks are stored by CanClose.
    copiesLock_->EnableWindow(false);
    priorityLock_->ShowWindow(SW_SHOW);
    priorityLock_->EnableWindow(false);
    listChoiceLock_->ShowWindow(SW_SHOW);
    mediumLock_->ShowWindow(SW_SHOW);
  } else {
    // The casts give the list one element type, which the compiler needs to deduce it.
    for (TWindow* lock : {static_cast<TWindow*>(copiesLock_), static_cast<TWindow*>(priorityLock_),
                          static_cast<TWindow*>(listChoiceLock_), static_cast<TWindow*>(mediumLock_)}) {
      lock->ShowWindow(SW_HIDE);
    }
    // Outside defaults mode the limits stay visible for information but cannot be edited.
    for (int id : {kCopiesLimitLabel, kCopiesLimit, kPriorityLimitLabel, kPriorityLimit}) {
      if (TWindow* w = ChildWithId(id)) w->EnableWindow(false);
    }
    // A lock takes effect only here, outside defaults mode. In defaults mode the control stays
    // enabled, since that is where the locked value is chosen.
    if (d.listChoiceLock != 0) {
      listChoice_->EnableWindow(false);
      if (TWindow* w = ChildWithId(kListChoiceLabel)) w->EnableWindow(false);
    }
    if (d.mediumLock != 0) {
      medium_->EnableWindow(false);
      if (TWindow* w = ChildWithId(kMediumLabel)) w->EnableWindow(false);
    }
  }

  copiesLimit_->SetRange(1, kNumericMaxValue);
  copiesLimit_->SetValue(d.copyCountLimit);
  priorityLimit_->ClearList();
  for (uint32_t id : {kHighestText, kMiddleText, kLowestText}) priorityLimit_->AddString(ConfigString(id).c_str());
  ShowText(*priorityLimit_, ConfigString(HeyPriorityTextId(d.priorityLimit)));

  if (octetText_ != nullptr) {
    octetText_->SetText(p.octetText);
  } else {
    // The dialog template still holds these controls, so without an octet text they are found by
    // id and hidden.
    for (int id : {kOctetGroup, kOctetLabel, kOctetText, kOctetRemove}) {
      if (TWindow* w = ChildWithId(id)) w->ShowWindow(SW_HIDE);
    }
  }
}

void TGeneralTabDialog::IdbDropOctet() {
  if (octetText_ == nullptr) return;
  octetText_->SetText("");
  for (TWindow* w : {static_cast<TWindow*>(octetText_), static_cast<TWindow*>(octetGroup_),
                     static_cast<TWindow*>(octetLabel_), static_cast<TWindow*>(octetRemove_)}) {
    w->EnableWindow(false);
  }
  // Only noted here. The record keeps its text until CanClose accepts, so cancelling keeps it.
  dropOctet_ = true;
}

void TGeneralTabDialog::IdcPriorityLimit() {
  const int32_t limit = HeyPriorityFromText(TextOf(*priorityLimit_).c_str());
  // Read before FillPriorities, which clears the list. Both closing the list and changing its
  // selection lead here, and a second run with the same limit gives the same result.
  const std::string shown = TextOf(*priority_);
  FillPriorities(limit);
  if (limit == kPriorityHighest) {
    ShowText(*priority_, shown);
  } else if (limit == kPriorityMiddle) {
    // Highest is no longer on offer under a middle limit, so it drops to middle; middle and lowest
    // stay as they were.
    ShowText(*priority_, SameText(shown, kHighestText) ? ConfigString(kMiddleText) : shown);
  } else {
    ShowText(*priority_, ConfigString(kLowestText));
  }
}

LRESULT TGeneralTabDialog::EvValueChanged(WPARAM id, LPARAM value) {
  if (static_cast<int>(id) != kCopiesLimit) return 0;
  const uint32_t limit = static_cast<uint32_t>(value);
  uint32_t copies = 0;
  copies_->GetValue(&copies);
  if (copies > limit) {
    // A limit below the copies asked for now would silently change them: refuse it.
    NumericEntryBeep();
    // With 5 copies asked for, a new limit of 3 beeps and the limit goes back to 5. A limit of 8
    // is accepted and widens or narrows the copies range to 1 to 8.
    copiesLimit_->SetValue(copies);
  } else {
    copies_->SetRange(1, limit);
  }
  return 0;
}

bool TGeneralTabDialog::CanClose() {
  // A page whose window does not exist has no controls to read, so the record is left alone and
  // the close is not held up.
  if (!IsUsable() || !IsWindow()) return true;
  PrinterConfig& p = *record_;
  PrinterDefaultConfig& d = *defaults_;

  uint32_t copies = 0;
  if (copies_->GetValue(&copies) != 0) p.copyCount = copies;

  // Three levels stand for every priority: one the user left at its level stays as stored.
  const std::string priority = TextOf(*priority_);
  // For example, a stored 70 shows as highest. Without the comparison, pressing OK would turn it
  // into 100.
  if (!priority.empty() && priority != shownPriority_) p.priority = HeyPriorityFromText(priority.c_str());

  // The texts are copies of their own: one that cannot be made refuses OK, rather than
  // storing the configuration without it.
  int32_t kept = 0;
  const std::string choice = TextOf(*listChoice_);
  if (choice.empty()) {
    p.listChoiceState = 0;
    kept |= HeySetString(&p.listChoice, nullptr);
  } else if (SameText(choice, kNoChoiceText)) {
    p.listChoiceState = 1;
    kept |= HeySetString(&p.listChoice, "");
  } else if (SameText(choice, kPrinterChoiceText)) {
    p.listChoiceState = 1;
    kept |= HeySetString(&p.listChoice, nullptr);
  } else {
    p.listChoiceState = 1;
    kept |= HeySetString(&p.listChoice, choice.c_str());
  }

  const std::string medium = TextOf(*medium_);
  if (medium.empty() || SameText(medium, kNoMediumText)) {
    kept |= HeySetString(&p.medium, nullptr);
  } else {
    kept |= HeySetString(&p.medium, medium.c_str());
  }
  // The results were combined with |=, so one failed copy is enough to refuse. The return comes
  // before the defaults and the octet text are touched.
  if (kept != 0) {
    ConfigMessage(this, kConfigFailureTitle, kCannotSave);
    return false;
  }

  if (defaultsMode_) {
    uint32_t limit = 0;
    if (copiesLimit_->GetValue(&limit) != 0 && limit != 0) d.copyCountLimit = limit;
    const std::string priorityLimit = TextOf(*priorityLimit_);
    if (!priorityLimit.empty()) d.priorityLimit = HeyPriorityFromText(priorityLimit.c_str());
    d.listChoiceLock = listChoiceLock_->IsLocked();
    d.mediumLock = mediumLock_->IsLocked();
    // A lock holds users to the default's medium; without one there is nothing to hold.
    if (d.defaults == nullptr || d.defaults->medium == nullptr) d.mediumLock = 0;
  }

  // Left until nothing can refuse any more, so the text is not lost on a close that fails.
  if (dropOctet_) HeySetString(&p.octetText, nullptr);
  return true;
}
