/*
 * Lets the user narrow a list of available printers by texts, features, colour, two-sided
 * printing, resolution and speed. SetupWindow fills the choices from the print service's feature
 * enumeration and from the entries already in the parent's list. OK runs AddCriteria, which writes
 * the choices through CriterionWriter into a filter and an attribute set, and the parent then
 * refills its list with that filter, or with null when nothing was chosen. A filter that can't be
 * built leaves the dialog open after a message. The parent may lack the AvailableListOwner
 * interface, so uses of owner_ test it for null.
 */
#include "install/FilterDlg.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/HelpFile.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "module/ModuleState.h"
#include "owl/CheckBox.h"
#include "owl/ComboBox.h"
#include "owl/Module.h"
#include "owl/Static.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPFlt.h"
#include "printsvc/CvDPOid.h"
#include "win/MessageBox.h"

namespace {

constexpr UINT kMsgF1Help = 0x539;
constexpr ULONG_PTR kHelpContext = 455;
constexpr uint32_t kFilterTitle = 2031;
constexpr uint32_t kFilterFailed = 2032;
constexpr size_t kFeatureTextChars = 257;
// Past this many values an enumeration that never refuses is taken as ended.
constexpr uint32_t kMaxFeatureValue = 1024;
// The hint texts in the order of FilterDlg::Hint.
constexpr uint32_t kHintIds[] = {2009, 2036, 2008, 2007, 2037, 2038, 2039};

constexpr uint32_t kTypeText8 = 1;
constexpr uint32_t kTypeText16 = 3;
constexpr uint32_t kTypeNumber = 11;
constexpr uint32_t kTypeBoolean = 34;
constexpr uint32_t kTypeQuality = 72;

// 0, 10 … 90, 100 … 900, 1000 … 2400 and 0 … 9, 10 … 90, 100.
std::vector<uint32_t> ResolutionChoices() {
  // SetupWindow adds these values in this order and picks the default by row number. In an
  // unsorted combo box rows 0 to 9 hold 0 to 90, so row 12 is 300; inserting a value here shifts
  // what the default row stands for.
  std::vector<uint32_t> out;
  for (uint32_t v = 0; v < 100; v += 10) out.push_back(v);
  for (uint32_t v = 100; v < 1000; v += 100) out.push_back(v);
  for (uint32_t v = 1000; v <= 2400; v += 100) out.push_back(v);
  return out;
}
std::vector<uint32_t> SpeedChoices() {
  // Twenty values, with the default again picked by row: row 9 is 9, row 10 is 10 and row 11 is
  // 20.
  std::vector<uint32_t> out;
  for (uint32_t v = 0; v < 10; ++v) out.push_back(v);
  for (uint32_t v = 10; v <= 100; v += 10) out.push_back(v);
  return out;
}

// Creates one control without throwing. A failed allocation clears *ok, and later successes can't
// set it again, so one flag covers a whole run of calls.
template <typename T, typename... Args>
T* Make(bool* ok, Args&&... args) {
  T* control = new (std::nothrow) T(std::forward<Args>(args)...);
  *ok = *ok && control != nullptr;
  return control;
}

// Appends the parts of one criterion to the filter, all values in the one attribute set.
// Every call stops at the first failure, which the accessor's error record then tells.
class CriterionWriter {
 public:
  // The three references are borrowed: the writer releases none of them, so they must outlive it.
  CriterionWriter(AccessorRef_T accessor, CvDPRef_T filter, CvDPASRef_T set)
      : accessor_(accessor), filter_(filter), set_(set) {}

  bool ok() const { return ok_; }

  CriterionWriter& Delimiter(uint32_t delimiter) {
    if (ok_) ok_ = CvDPFltAppendDelimiter(accessor_, filter_, delimiter) == 0;
    return *this;
  }
  CriterionWriter& Match(uint32_t code) {
    // The match is given the set itself, so a criterion's attribute and values have to be added
    // before this call.
    if (ok_) ok_ = CvDPFltAppendAttrSetMatch(accessor_, filter_, set_, code) == 0;
    return *this;
  }
  // The attribute with every text of `texts` as a value of `type` (1 or 3).
  CriterionWriter& Texts(const CvDPOid* attribute, const std::vector<std::string>& texts,
                         uint32_t type) {
    // The attribute is added first and its values are then added under it. An empty list would
    // leave it without values, which is why eitherText returns early when nothing is selected.
    if (!Attribute(attribute)) return *this;
    for (const std::string& text : texts) {
      char16_t* unicode = nullptr;
      ok_ = HeyLocalToUnicode(accessor_, &unicode, text.c_str(), kHeyConvertAsIs) == 0;
      if (!ok_) return *this;
      CvDPAttributeValue value{};
      value.type = type;
      value.text.text = unicode;
      // The size is in bytes and counts the terminator: a text of 3 characters gives (3 + 1) * 2 =
      // 8.
      value.text.size = static_cast<uint32_t>((std::char_traits<char16_t>::length(unicode) + 1) *
                                              sizeof(char16_t));
      ok_ = CvDPASAddAttrValue(accessor_, set_, attribute, &value) == 0;
      // Freed before ok_ is tested, so a refused value doesn't leak the converted text.
      MyFree(unicode);
      if (!ok_) return *this;
    }
    return *this;
  }
  // The attribute with each of `numbers` as a value of `type`.
  CriterionWriter& Numbers(const CvDPOid* attribute, const std::vector<uint32_t>& numbers,
                           uint32_t type) {
    if (!Attribute(attribute)) return *this;
    for (uint32_t number : numbers) {
      CvDPAttributeValue value{};
      value.type = type;
      // The field that carries the number must fit the type: the colour flag goes into integer, a
      // feature into enumValue, and a resolution or speed into number.
      if (type == kTypeBoolean) {
        value.integer = static_cast<int32_t>(number);
      } else if (type == kCvDPTypeEnumValue) {
        value.enumValue = number;
      } else {
        value.number = number;
      }
      ok_ = CvDPASAddAttrValue(accessor_, set_, attribute, &value) == 0;
      if (!ok_) return *this;
    }
    return *this;
  }

 private:
  bool Attribute(const CvDPOid* attribute) {
    if (!ok_) return false;
    // A null attribute counts as a failure and ends the chain before the service is called with
    // it.
    ok_ = attribute != nullptr && CvDPASAddAttribute(accessor_, set_, attribute, kCvDPASOpDefault) == 0;
    return ok_;
  }

  AccessorRef_T accessor_;
  CvDPRef_T filter_;
  CvDPASRef_T set_;
  bool ok_ = true;
};

std::vector<std::string> SelectedTexts(const HeyListBox& list) {
  std::vector<std::string> out;
  for (int row : list.GetSelIndexes()) out.push_back(list.GetStringAt(row));
  return out;
}

}  // namespace

// An event without an entry here goes to the base dialog, so a new control needs its line. Each of
// the five focus gains has its own handler, while the five losses share one.
DEFINE_RESPONSE_TABLE1(FilterDlg, VeskTDialog)
  EV_COMMAND(IDOK, IdbOk),
  EV_COMMAND(IDCANCEL, IdbCancel),
  EV_COMMAND(FilterDlg::kReset, IdbReset),
  EV_COMMAND(FilterDlg::kHelp, IdbHelp),
  EV_MESSAGE(kMsgF1Help, F1Help),
  EV_LBN_SELCHANGE(FilterDlg::kFeatures, IdlFeaturesSelChange),
  EV_LBN_SELCHANGE(FilterDlg::kFirstTexts, IdlFirstSelChange),
  EV_LBN_SELCHANGE(FilterDlg::kSecondTexts, IdlSecondSelChange),
  EV_BN_CLICKED(FilterDlg::kFeaturesClear, IdbFeaturesClear),
  EV_BN_CLICKED(FilterDlg::kFirstClear, IdbFirstClear),
  EV_BN_CLICKED(FilterDlg::kSecondClear, IdbSecondClear),
  EV_BN_CLICKED(FilterDlg::kColor, IdcColor),
  EV_BN_CLICKED(FilterDlg::kBothSides, IdcBothSides),
  EV_BN_CLICKED(FilterDlg::kResolution, IdcResolution),
  EV_BN_CLICKED(FilterDlg::kSpeed, IdcSpeed),
  EV_LBN_SETFOCUS(FilterDlg::kFeatures, IdlFeaturesFocus),
  EV_LBN_SETFOCUS(FilterDlg::kFirstTexts, IdlFirstFocus),
  EV_LBN_SETFOCUS(FilterDlg::kSecondTexts, IdlSecondFocus),
  EV_CHILD_NOTIFY(FilterDlg::kResolutionCombo, CBN_SETFOCUS, IdcResolutionFocus),
  EV_CHILD_NOTIFY(FilterDlg::kSpeedCombo, CBN_SETFOCUS, IdcSpeedFocus),
  EV_LBN_KILLFOCUS(FilterDlg::kFeatures, IdeFocusLost),
  EV_LBN_KILLFOCUS(FilterDlg::kFirstTexts, IdeFocusLost),
  EV_LBN_KILLFOCUS(FilterDlg::kSecondTexts, IdeFocusLost),
  EV_CBN_KILLFOCUS(FilterDlg::kResolutionCombo, IdeFocusLost),
  EV_CBN_KILLFOCUS(FilterDlg::kSpeedCombo, IdeFocusLost),
END_RESPONSE_TABLE;

FilterDlg::FilterDlg(TWindow* parent, AccessorRef_T accessor, const char* templateName,
                     HeyListBox* list)
    : VeskTDialog(parent, TResId(templateName)),
      accessor_(accessor),
      owner_(dynamic_cast<AvailableListOwner*>(parent)),
      available_(list) {
  helpFileType_ = kHelpFileUser;
  if (TModule* module = VeskResourceModule()) {
    // hints_ and kHintIds share one index, the number ShowHint takes, so a new hint needs its id
    // at the same place in the table.
    for (int i = 0; i < kHintCount; ++i) {
      module->LoadString(kHintIds[i], hints_[i].data(), static_cast<int>(kHintChars + 1));
    }
  }
  bool ok = true;
  hint_ = Make<TStatic>(&ok, this, kHint, static_cast<UINT>(254));
  features_ = {Make<HeyListBox>(&ok, this, kFeatures), Make<TCheckBox>(&ok, this, kFeaturesCheck)};
  first_ = {Make<HeyListBox>(&ok, this, kFirstTexts), Make<TCheckBox>(&ok, this, kFirstCheck)};
  second_ = {Make<HeyListBox>(&ok, this, kSecondTexts), Make<TCheckBox>(&ok, this, kSecondCheck)};
  color_ = Make<TCheckBox>(&ok, this, kColor);
  bothSides_ = Make<TCheckBox>(&ok, this, kBothSides);
  resolution_ = Make<TCheckBox>(&ok, this, kResolution);
  speed_ = Make<TCheckBox>(&ok, this, kSpeed);
  resolutionCombo_ = Make<TComboBox>(&ok, this, kResolutionCombo);
  speedCombo_ = Make<TComboBox>(&ok, this, kSpeedCombo);
  // A constructor has no result to return, so a failed control is remembered here; SetupWindow and
  // IdbOk do nothing while valid_ is false, as they would use null controls.
  valid_ = ok;
}

FilterDlg::~FilterDlg() {
  // IdbOk destroys the filter on each path that follows its creation; this covers one still set
  // when the dialog goes.
  if (filter_ != nullptr) CvDPFltDestroyRef(accessor_, &filter_);
  HeyQuitHelp(nullptr, GetHelpFileType());
}

void FilterDlg::SetupWindow() {
  // The base class goes first because the lists and combo boxes need their windows before rows can
  // be added.
  VeskTDialog::SetupWindow();
  if (!valid_) return;
  FillFeatures();
  FillTexts();
  // Nothing is selected yet, so the boxes beside the lists start disabled; SyncCheck enables one
  // once its list has a selection.
  for (const Choice* c : {&features_, &first_, &second_}) c->check->EnableWindow(false);
  for (uint32_t v : ResolutionChoices()) resolutionCombo_->AddString(std::to_string(v).c_str());
  for (uint32_t v : SpeedChoices()) speedCombo_->AddString(std::to_string(v).c_str());
  resolutionCombo_->SetSelIndex(kResolutionDefault);
  speedCombo_->SetSelIndex(kSpeedDefault);
}

void FilterDlg::FillFeatures() {
  const CvDPOid* enumeration =
      accessor_ != nullptr ? accessor_->attributeTable[kCvDPAttrFeatureCount].enumeration : nullptr;
  // Without an enumeration the feature list stays empty and the rest of the dialog still works.
  if (enumeration == nullptr) return;
  // Value 2 is no feature a printer is chosen by.
  for (uint32_t value = 1; value < kMaxFeatureValue; value = value == 1 ? 3 : value + 1) {
    char16_t text[kFeatureTextChars + 1] = {};
    uint32_t closestOnly = 0;
    // Values are tried as 1, 3, 4 and so on up to 1023, and the first one the service refuses ends
    // the list. A value after a gap would therefore not be shown.
    if (CvDPOidInterpretRefValue(accessor_, enumeration, value, -1, text, kFeatureTextChars + 1,
                                 &closestOnly) != 0) {
      break;
    }
    text[kFeatureTextChars] = u'\0';
    char* local = nullptr;
    // A name that can't be converted drops only its own value; the loop goes on.
    if (HeyUnicodeToLocal(accessor_, text, &local) != 0) continue;
    const int row = features_.list->AddString(local);
    MyFree(local);
    // The row number isn't the enumeration value: with 2 skipped, value 3 can stand in row 1.
    // AddCriteria reads the value back from this item data.
    if (row >= 0) features_.list->SetItemData(row, static_cast<LPARAM>(value));
  }
}

void FilterDlg::FillTexts() {
  if (owner_ == nullptr || available_ == nullptr) return;
  // Distinct texts, compared exactly: the list box's own search ignores case.
  auto addDistinct = [](HeyListBox* list, const char* text) {
    if (text == nullptr || *text == '\0') return;
    // An exact comparison keeps "Lab" and "lab" as two rows. Each new text is checked against all
    // rows so far, so the cost grows with the square of the distinct texts.
    for (int row = 0; row < list->GetCount(); ++row) {
      if (list->GetStringAt(row) == text) return;
    }
    list->AddString(text);
  };
  // The choices come from the list as it stands when the dialog opens, so a text found in none of
  // its entries can't be chosen.
  for (int row = 0; row < available_->GetCount(); ++row) {
    const char* firstText = nullptr;
    const char* secondText = nullptr;
    if (!owner_->GetEntryTexts(row, &firstText, &secondText)) continue;
    addDistinct(second_.list, secondText);
    addDistinct(first_.list, firstText);
  }
}

void FilterDlg::ShowHint(int hint) {
  // The index isn't checked: hint must lie between 0 and kHintCount - 1.
  if (hint_ != nullptr) hint_->SetText(hints_[hint].data());
}

void FilterDlg::ClearHint() {
  if (hint_ != nullptr) hint_->SetText("");
}

// The box only mirrors the list's selection. AddCriteria reads the list and not the box, so the
// two must be kept in step here.
void FilterDlg::SyncCheck(const Choice& choice) {
  const bool selected = choice.list->GetSelCount() > 0;
  choice.check->EnableWindow(selected);
  choice.check->SetCheck(selected ? BST_CHECKED : BST_UNCHECKED);
}

void FilterDlg::ClearChoice(const Choice& choice) {
  // Index -1 deselects every row of a multiple-selection list. Windows sends no selection-change
  // notification for a change made by code, so the box is cleared here directly.
  choice.list->SetSel(-1, false);
  choice.check->Uncheck();
  choice.check->EnableWindow(false);
}

// Resets the controls only; the parent's list stays as it is until OK is pressed.
void FilterDlg::IdbReset() {
  for (const Choice* c : {&features_, &first_, &second_}) ClearChoice(*c);
  for (TCheckBox* box : {color_, bothSides_, resolution_, speed_}) box->Uncheck();
  resolutionCombo_->SetSelIndex(kResolutionDefault);
  speedCombo_->SetSelIndex(kSpeedDefault);
}

// Reads the text rather than the row. Text that doesn't start with a number gives 0, and at most
// 15 characters are read.
uint32_t FilterDlg::ComboNumber(TComboBox* combo) const {
  char text[16] = {};
  combo->GetText(text, sizeof text);
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

// Writes the criteria in infix order, each in its own parentheses and joined by And. Colour with a
// speed of 20 becomes (colour = 1) And (unit = 8 And speed at least 1200). It needs filter_ to
// exist; on false the filter is left half written and the caller must discard it.
bool FilterDlg::AddCriteria(CvDPASRef_T set) {
  CriterionWriter w(accessor_, filter_, set);
  auto entry = [&](uint32_t index) { return CvDPAttrTableOid(accessor_, index); };
  // Each criterion that applies is joined to those before it.
  auto begin = [&] {
    if (criterionAdded_ != 0) w.Delimiter(kCvDPFltAnd);
  };
  auto done = [&] {
    // Set only after a criterion is written whole. The next one then starts with And, and IdbOk
    // can tell an empty filter from a used one.
    if (w.ok()) criterionAdded_ = 1;
    return w.ok();
  };
  // A text in either of two attributes: ((a) or (b)).
  auto eitherText = [&](const Choice& choice, uint32_t own, uint32_t agents, uint32_t type) {
    const std::vector<std::string> texts = SelectedTexts(*choice.list);
    // No selection is a success that adds nothing, so criterionAdded_ stays as it was.
    if (texts.empty()) return true;
    begin();
    // The outer parenthesis keeps the Or inside this criterion; without it the And before or after
    // could take in only one of the two halves.
    w.Delimiter(kCvDPFltOpen).Delimiter(kCvDPFltOpen);
    w.Texts(entry(own), texts, type).Match(kCvDPFltMatchAnyOf).Delimiter(kCvDPFltClose);
    w.Delimiter(kCvDPFltOr).Delimiter(kCvDPFltOpen);
    w.Texts(entry(agents), texts, type).Match(kCvDPFltMatchAnyOf).Delimiter(kCvDPFltClose);
    w.Delimiter(kCvDPFltClose);
    return done();
  };
  if (!eitherText(first_, kCvDPAttrDescription, kCvDPAttrAgentDescription, kTypeText16)) return false;
  if (!eitherText(second_, kCvDPAttrLocation, kCvDPAttrAgentLocation, kTypeText8)) return false;
  if (color_->IsChecked()) {
    begin();
    w.Delimiter(kCvDPFltOpen).Numbers(entry(kCvDPAttrColorSupported), {1}, kTypeBoolean);
    w.Match(kCvDPFltMatchEqual).Delimiter(kCvDPFltClose);
    if (!done()) return false;
  }
  if (bothSides_->IsChecked()) {
    static const CvDPOid quality = CvDPOwnOid(3, 2, 59);
    begin();
    w.Delimiter(kCvDPFltOpen).Numbers(&quality, {2}, kTypeQuality);
    w.Match(kCvDPFltMatchEqual).Delimiter(kCvDPFltClose);
    if (!done()) return false;
  }
  if (resolution_->IsChecked()) {
    static const CvDPOid maximum = CvDPOwnOid(3, 2, 61);  // the enhanced resolution
    const uint32_t dpi = ComboNumber(resolutionCombo_);
    begin();
    w.Delimiter(kCvDPFltOpen).Numbers(entry(kCvDPAttrResolution), {dpi}, kTypeNumber);
    // Either attribute is enough: for 600, a printer with 300 in the first and 600 in the second
    // still matches.
    w.Match(kCvDPFltMatchAtLeast).Delimiter(kCvDPFltOr);
    w.Numbers(&maximum, {dpi}, kTypeNumber).Match(kCvDPFltMatchAtLeast).Delimiter(kCvDPFltClose);
    if (!done()) return false;
  }
  const std::vector<int> features = features_.list->GetSelIndexes();
  if (!features.empty()) {
    std::vector<uint32_t> values;
    for (int row : features) values.push_back(static_cast<uint32_t>(features_.list->GetItemData(row)));
    begin();
    w.Delimiter(kCvDPFltOpen).Numbers(entry(kCvDPAttrPrinterFeatures), values, kCvDPTypeEnumValue);
    w.Match(kCvDPFltMatchAnyOf).Delimiter(kCvDPFltClose);
    if (!done()) return false;
  }
  if (speed_->IsChecked()) {
    // The choice is per minute and the filter per hour, so 20 becomes 1200.
    const uint32_t perHour = ComboNumber(speedCombo_) * 60;
    begin();
    // Speeds are compared in pages per hour (unit 8).
    w.Delimiter(kCvDPFltOpen).Numbers(entry(kCvDPAttrSpeedUnit), {8}, kTypeNumber);
    // Unit and speed form one criterion because the number means nothing without its unit; a
    // printer that states another unit doesn't match.
    w.Match(kCvDPFltMatchEqual).Delimiter(kCvDPFltAnd);
    w.Numbers(entry(kCvDPAttrPrintSpeed), {perHour}, kTypeNumber).Match(kCvDPFltMatchAtLeast);
    w.Delimiter(kCvDPFltClose);
    if (!done()) return false;
  }
  return true;
}

void FilterDlg::ShowFilterError() {
  MessageERR(this, VeskResourceModule(), 0, kFilterTitle, kFilterFailed, MB_OK | MB_ICONEXCLAMATION,
             nullptr, nullptr, nullptr, 0, accessor_);
}

void FilterDlg::IdbOk() {
  if (!valid_) return;
  CvDPASRef_T set = nullptr;
  if (CvDPASCreateRef(accessor_, 1, &set) != 0) {
    // Without an attribute set no filter can be built, so the list is filled unfiltered and the
    // dialog closes as accepted. The later failures show a message and keep it open instead.
    if (owner_ != nullptr) owner_->FillAvailableList(nullptr);
    Destroy(1);
    return;
  }
  if (CvDPFltCreateRef(accessor_, &filter_) != 0) {
    ShowFilterError();
    CvDPASReleaseRef(accessor_, &set);
    return;
  }
  // OK can be pressed again after a failure, so the count starts afresh with each new filter.
  criterionAdded_ = 0;
  // The end mark is added only when there is a criterion to close; an empty filter is dropped
  // below.
  const bool built = AddCriteria(set) &&
                     (criterionAdded_ == 0 || CvDPFltAppendDelimiter(accessor_, filter_, kCvDPFltEnd) == 0);
  CvDPASReleaseRef(accessor_, &set);
  if (!built) {
    ShowFilterError();
    CvDPFltDestroyRef(accessor_, &filter_);
    return;
  }
  if (criterionAdded_ == 0) {
    CvDPFltDestroyRef(accessor_, &filter_);
    if (owner_ != nullptr) owner_->FillAvailableList(nullptr);
  } else {
    if (owner_ != nullptr) owner_->FillAvailableList(filter_);
    // The filter is destroyed as soon as FillAvailableList returns, so the owner must not keep the
    // reference.
    CvDPFltDestroyRef(accessor_, &filter_);
  }
  Destroy(1);
}

// Closes with 0 and leaves the parent's list alone, where OK closes with 1.
void FilterDlg::IdbCancel() { Destroy(0); }

void FilterDlg::IdbHelp() { HeyShowHelpContext(GetHandle(), GetHelpFileType(), kHelpContext); }

LRESULT FilterDlg::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}
