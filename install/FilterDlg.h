// FilterDlg ("FILTER_DLG"): narrows the printer selection dialog's list of installable
// printers. The user picks features and descriptive texts and ticks simple conditions; OK
// builds a search filter from them and has the selection dialog list its printers again
// through it.
#pragma once

#include <array>
#include <cstdint>

#include "controls/HeyListBox.h"
#include "controls/VeskTDialog.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

class TCheckBox;
class TComboBox;
class TStatic;

// What the filter dialog needs of the dialog whose available list it narrows (the printer
// selection dialog implements it; the filter dialog finds it as its parent window).
class AvailableListOwner {
 public:
  virtual ~AvailableListOwner() = default;
  // The first and second descriptive texts of the entry behind row `row` of the available
  // list (owned by the entry, either may be null); false when the row has no entry.
  virtual bool GetEntryTexts(int row, const char** first, const char** second) const = 0;
  // Fills the available list again: with `filter` (a complete filter, borrowed) through both
  // directory listings, or, when it is null, as when the list is first shown.
  virtual void FillAvailableList(CvDPRef_T filter) = 0;
};

class FilterDlg : public VeskTDialog {
 public:
  enum : int {
    kHint = 110,
    kFeatures = 102, kFirstTexts = 119, kSecondTexts = 116,
    kFeaturesCheck = 101, kFirstCheck = 118, kSecondCheck = 115,
    kFeaturesClear = 103, kFirstClear = 120, kSecondClear = 117,
    kColor = 104, kBothSides = 107, kResolution = 108, kSpeed = 109,
    kResolutionCombo = 113, kSpeedCombo = 114,
    kReset = 112, kHelp = 10,
  };
  static constexpr size_t kHintChars = 256;
  static constexpr int kResolutionDefault = 12;  // "300"
  static constexpr int kSpeedDefault = 4;        // "4"

  // `parent` is the printer selection dialog (an AvailableListOwner; any other parent gives
  // no texts to choose from and nothing to refill). `list` is its available list, borrowed.
  FilterDlg(TWindow* parent, AccessorRef_T accessor, const char* templateName, HeyListBox* list);
  ~FilterDlg() override;

  bool IsValid() const { return valid_; }
  void SetupWindow() override;

  // OK: builds the filter and refills the available list (result 1); a filter that cannot
  // be built is reported and the dialog stays open.
  void IdbOk();
  void IdbCancel();
  void IdbReset();
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(FilterDlg);

 private:
  // A list and the check box and clear button that go with it.
  struct Choice {
    HeyListBox* list;
    TCheckBox* check;
  };
  enum Hint : int { kHintBothSides, kHintColor, kHintSpeed, kHintResolution, kHintFeatures,
                    kHintSecond, kHintFirst, kHintCount };

  void FillFeatures();
  void FillTexts();
  void ShowHint(int hint);
  void ClearHint();
  void SyncCheck(const Choice& choice);
  void ClearChoice(const Choice& choice);

  void IdlFeaturesSelChange() { SyncCheck(features_); }
  void IdlFirstSelChange() { SyncCheck(first_); }
  void IdlSecondSelChange() { SyncCheck(second_); }
  void IdbFeaturesClear() { ClearChoice(features_); }
  void IdbFirstClear() { ClearChoice(first_); }
  void IdbSecondClear() { ClearChoice(second_); }
  void IdcColor() { ShowHint(kHintColor); }
  void IdcBothSides() { ShowHint(kHintBothSides); }
  void IdcResolution() { ShowHint(kHintResolution); }
  void IdcSpeed() { ShowHint(kHintSpeed); }
  void IdlFeaturesFocus() { ShowHint(kHintFeatures); }
  void IdlFirstFocus() { ShowHint(kHintFirst); }
  void IdlSecondFocus() { ShowHint(kHintSecond); }
  void IdcResolutionFocus() { ShowHint(kHintResolution); }
  void IdcSpeedFocus() { ShowHint(kHintSpeed); }
  void IdeFocusLost() { ClearHint(); }

  // Adds the criteria in their order; false when one could not be built.
  bool AddCriteria(CvDPASRef_T set);
  void ShowFilterError();
  uint32_t ComboNumber(TComboBox* combo) const;

  AccessorRef_T accessor_;
  AvailableListOwner* owner_;
  HeyListBox* available_;
  bool valid_ = false;
  CvDPRef_T filter_ = nullptr;
  int criterionAdded_ = 0;
  std::array<std::array<char, kHintChars + 1>, kHintCount> hints_{};
  TStatic* hint_;
  Choice features_;
  Choice first_;
  Choice second_;
  TCheckBox* color_;
  TCheckBox* bothSides_;
  TCheckBox* resolution_;
  TCheckBox* speed_;
  TComboBox* resolutionCombo_;
  TComboBox* speedCombo_;
};
