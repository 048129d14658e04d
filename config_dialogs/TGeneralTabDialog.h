// TGeneralTabDialog: the first page of the profiles dialog. It edits a configuration
// record's copy count, priority, job list choice and medium, shows the data its first
// octet attribute sends to the printer, and in defaults mode the copy-count and priority
// limits and the list-choice and medium locks. Nothing is written to the printer here:
// CanClose (the dialog's OK) stores the controls into the record and the defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "admin/TPropertyPage.h"
#include "printsvc/CvDPTypes.h"

class NIncDec;
class PrinterConfig;
class PrinterConfigSupported;
class PrinterDefaultConfig;
class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLockButton;
class TStatic;

// Priority levels and the strings that name them.
inline constexpr int32_t kPriorityLowest = 1;
inline constexpr int32_t kPriorityMiddle = 50;
inline constexpr int32_t kPriorityHighest = 100;

class TGeneralTabDialog : public TPropertyPage {
 public:
  // Control ids of template 608.
  enum : int {
    kCopies = 638, kPriority = 644, kListChoice = 643, kMedium = 636, kCopiesLimit = 639,
    kPriorityLimit = 614, kCopiesLimitLabel = 612, kPriorityLimitLabel = 613,
    kListChoiceLabel = 692, kMediumLabel = 693, kCopiesLock = 635, kPriorityLock = 642,
    kListChoiceLock = 640, kMediumLock = 637, kOctetGroup = 694, kOctetLabel = 838,
    kOctetText = 695, kOctetRemove = 696,
  };

  // Edits `record` (borrowed) within the locks and limits of `defaults` (borrowed); reads
  // the choices and media the printer supports. Both records may be null: the page is
  // then not usable.
  TGeneralTabDialog(TPropertyDialog* dialog, AccessorRef_T accessor, CvDPRef_T printer,
                    PrinterConfig* record, PrinterDefaultConfig* defaults);
  ~TGeneralTabDialog() override;

  bool IsUsable() const { return record_ != nullptr && defaults_ != nullptr; }

  void SetupWindow() override;
  // Stores the controls; always accepts.
  bool CanClose() override;

  void IdbDropOctet();
  void IdcPriorityLimit();
  LRESULT EvValueChanged(WPARAM id, LPARAM value);

  DECLARE_RESPONSE_TABLE(TGeneralTabDialog);

 private:
  void FillPriorities(int32_t limit);

  [[maybe_unused]] AccessorRef_T accessor_;
  [[maybe_unused]] CvDPRef_T printer_;
  PrinterConfig* record_;
  PrinterDefaultConfig* defaults_;
  std::unique_ptr<PrinterConfigSupported> supported_;
  bool defaultsMode_;
  bool dropOctet_ = false;
  std::string shownPriority_;  // the level text set-up showed
  NIncDec* copies_;
  NIncDec* copiesLimit_;
  TComboBox* priority_;
  TComboBox* listChoice_;
  TComboBox* medium_;
  TComboBox* priorityLimit_;
  TLockButton* copiesLock_;
  TLockButton* priorityLock_;
  TLockButton* listChoiceLock_;
  TLockButton* mediumLock_;
  TGroupBox* octetGroup_ = nullptr;
  TStatic* octetLabel_ = nullptr;
  TEdit* octetText_ = nullptr;
  TButton* octetRemove_ = nullptr;
};

// The priority a level text stands for: 4620 highest, 4619 middle, anything else lowest.
int32_t HeyPriorityFromText(const char* text);
// The level text (string id) shown for a priority: above 66 highest, above 33 middle,
// otherwise (unset included) lowest.
uint32_t HeyPriorityTextId(int32_t priority);
