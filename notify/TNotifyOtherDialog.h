// TNotifyOtherDialog: the editor of one delivery method, embedded as a child dialog in a
// tab of TNotifyDialog (template 237) or beside the method list of the profiles dialog's
// notification tab (template 238). It shows up to five of the method's parameters, each
// edited by its parameter kind, and the printer's events as a tree of check boxes. Its
// CanClose is the apply step: it stores the tree and the edits into the method's record,
// and it does so only while its owner allows it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/VeskTDialog.h"
#include "printsvc/CvDPTypes.h"

struct NotiMethod;
struct NotiParameter;
class NTree;
class TButton;
class TEdit;
class TFont;
class TGroupBox;
class TStatic;
class TStaticChangeFocus;

// How the editor shows the parameters.
enum class NotifyParameters { Hidden, Shown };

class TNotifyOtherDialog : public VeskTDialog {
 public:
  static constexpr int kSlots = 5;
  static constexpr int kEditChars = 100;
  static constexpr int kGroupId = 263;
  static constexpr int kEventsLabelId = 264;
  static constexpr int kTreeId = 620;
  static constexpr int kTrapId = 839;
  static constexpr int kLabelIds[kSlots] = {253, 252, 251, 250, 249};
  static constexpr int kEditIds[kSlots] = {239, 240, 241, 242, 243};
  static constexpr int kBrowseIds[kSlots] = {244, 245, 246, 247, 248};

  // `entry` (the method's record in a NotiProfileList) and `accessor` are borrowed and
  // must outlive the editor; `userName` (may be null) is copied.
  TNotifyOtherDialog(TWindow* parent, AccessorRef_T accessor, TResId templateId, NotiMethod* entry,
                     const char* userName, NotifyParameters parameters);
  ~TNotifyOtherDialog() override;

  void SetupWindow() override;
  // The apply step: refused unless applying is allowed; a numeric parameter that is not a
  // whole number in range is refused with a message and its edit gets the focus. Nothing
  // is stored when it refuses.
  bool CanClose() override;

  void AllowApply(bool allow) { applyAllowed_ = allow; }
  bool IsApplyAllowed() const { return applyAllowed_; }
  NotiMethod* GetEntry() const { return entry_; }
  NTree* GetEventTree() const { return tree_; }
  // The class the browse button of `slot` (0 to 4) passes to the browser; "" for none.
  const std::string& GetBrowseClass(int slot) const { return browseClass_[slot]; }
  // The context the browser starts in: the user name after its first period.
  const std::string& GetBrowseContext() const { return browseContext_; }

  void Browse(int slot);
  void IdbBrowse1() { Browse(0); }
  void IdbBrowse2() { Browse(1); }
  void IdbBrowse3() { Browse(2); }
  void IdbBrowse4() { Browse(3); }
  void IdbBrowse5() { Browse(4); }
  void IdeParameterChange();
  LRESULT IdeNTreeChange(WPARAM, LPARAM);
  LRESULT IdcTakeFocus(WPARAM, LPARAM);
  LRESULT IdcTrapReached(WPARAM, LPARAM);
  // OK and Cancel inside the editor (Enter, Escape) act on the window it is embedded in.
  void CmEditorOk();
  void CmEditorCancel();

  DECLARE_RESPONSE_TABLE(TNotifyOtherDialog);

 private:
  // The parameter of prompt `position` (prompt order), or null.
  NotiParameter* ParameterAt(int position) const;
  bool RowHidden(const NotiParameter& p) const;
  std::string ShownText(const NotiParameter& p) const;
  void FillTree();
  void LayOut(int shownRows);
  // Stores one edit's text; false after telling the user why it cannot be stored.
  bool Check(int slot, const NotiParameter& p, const std::string& text);
  void Store(NotiParameter& p, const std::string& text);

  AccessorRef_T accessor_;
  NotiMethod* entry_;
  std::string userName_;
  bool hasUserName_ = false;
  NotifyParameters parameters_;
  bool applyAllowed_ = false;
  // Every event has its row: the tree's checks stand for the whole selection. A row that
  // could not be made would drop its event from what OK stores, so OK refuses then.
  bool treeComplete_ = true;
  bool filling_ = false;  // set-up fills the edits: no change is reported
  std::string browseContext_;
  std::array<std::string, kSlots> browseClass_;
  std::array<NotiParameter*, kSlots> slotParameter_{};
  std::unique_ptr<TFont> font_;
  TGroupBox* group_ = nullptr;
  TStatic* eventsLabel_ = nullptr;
  std::array<TStatic*, kSlots> labels_{};
  std::array<TEdit*, kSlots> edits_{};
  std::array<TButton*, kSlots> browse_{};
  NTree* tree_ = nullptr;
  TStaticChangeFocus* trap_ = nullptr;
};
