// NViewer: the printer-and-job viewer a host embeds. One list of rows (installed printers,
// printer agents, directory printers or the jobs of one printer) shown in an icon view and
// a table; the rows are kept current by notification, and the host reaches the printers and
// jobs behind them through the row operations below.
//
// Return codes of the row operations: 0 success, 1 no such row or no selection, 2 wrong
// content kind or viewer not set up, 3 the client library refused, 4 printer driver not
// usable, 5 out of memory, 7 job not shown, 8 no directory name, 100 a dialog or a
// notification registration could not be created.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "controls/NIconView.h"
#include "owl/Control.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPTypes.h"
#include "viewer/ItemInfo.h"
#include "viewer/ViewerText.h"

class NClub;
struct NClubCell;
class NIconView;
class PrinterInfoDialog;
class TFont;
class TModule;
struct CvDPNtfyEvent;
struct CvDPServerListItem2;

// Content kinds.
enum NVItemType : int32_t {
  NVInstalled = 0,
  NVAgents = 1,
  NVDirectory = 2,
  NVJobs = 3,
  NVHostFilled = 4,
};

// Views.
enum NViewState : int32_t { NVIconView = 0, NVTableView = 1 };

// Style flags.
inline constexpr uint32_t kNViewerSingleSel = 0x1;
inline constexpr uint32_t kNViewerMultiSel = 0x2;

// Viewer return codes.
inline constexpr int kNVOk = 0;
inline constexpr int kNVNoRow = 1;
inline constexpr int kNVWrongKind = 2;
inline constexpr int kNVRefused = 3;
inline constexpr int kNVNoDriver = 4;
inline constexpr int kNVNoMemory = 5;
inline constexpr int kNVJobNotShown = 7;
inline constexpr int kNVNoDirectoryName = 8;
inline constexpr int kNVNoDialog = 100;

// Messages to the parent window.
inline constexpr UINT kNVMsgSelChange = 1524;
inline constexpr UINT kNVMsgContextMenu = 1525;
inline constexpr UINT kNVMsgDoubleClick = 1530;
inline constexpr UINT kNVMsgFilesDropped = 1531;
inline constexpr UINT kNVMsgAddMenu = 1533;
inline constexpr UINT kNVMsgPrinterMenuGone = 1535;
// An object dragged with the drag protocol (a job row of another viewer) was dropped on a
// printer row: word parameter the row, long parameter the drag's record (NClubDragRecord).
// The parent does what the drop means; the viewer itself changes nothing.
inline constexpr UINT kNVMsgObjectDropped = 1538;
// Messages the notification callback posts to the viewer window.
inline constexpr UINT kNVMsgPrinterState = 1536;  // new state, printer reference
inline constexpr UINT kNVMsgJobEvent = 1537;      // event code, job id

// Job event codes.
inline constexpr uint32_t kJobEventChanged = 1;
inline constexpr uint32_t kJobEventGone = 2;
inline constexpr uint32_t kJobEventAdded = 3;
inline constexpr uint32_t kJobEventRelist = 4;

// Job filters.
inline constexpr uint32_t kJobFilterAll = 1;
inline constexpr uint32_t kJobFilterMine = 2;
inline constexpr uint32_t kJobFilterAllFlagged = 4;
inline constexpr uint32_t kJobFilterMineFlagged = 8;

// Bits of the viewer rights word.
inline constexpr uint32_t kRightsRole1 = 0x1;
inline constexpr uint32_t kRightsOperator = 0x2;
inline constexpr uint32_t kRightsUser = 0x4;
// Job rights of a row.
inline constexpr uint32_t kJobRightsOperator = 2;
inline constexpr uint32_t kJobRightsOwner = 4;
// Set in the rights word and in every row's rights while a print server keeps the jobs:
// promote, interrupt and a copy to another printer have no peer there, so hosts offer
// them disabled whatever else the rights allow.
inline constexpr uint32_t kJobRightsServerQueue = 0x100;

class NViewer;

// The job dialogs a job viewer opens: reorder, move and copy, job details and job
// properties. They belong to the dialog subsystems; a viewer without them answers 100
// where one would be opened. Not owned by the viewer.
class NViewerJobDialogs {
 public:
  virtual ~NViewerJobDialogs() = default;
  // Runs the reorder dialog; true for OK with the new 1-based position in *newPosition.
  virtual bool Reorder(NViewer& viewer, const char* label, int position, int lowest,
                       int highest, int* newPosition) = 0;
  // Runs the move (copy 0) or copy (copy 1) dialog; returns its first failing status or 0.
  virtual int MoveOrCopy(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T job,
                         CvDPRef_T printer, const char* jobName, const char* sourcePrinter,
                         int copy) = 0;
  // Runs the job details dialog; false when it cannot be created.
  virtual bool JobDetails(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T printer,
                          CvDPRef_T job, const char* jobName, const char* owner,
                          const std::tm& submitted, uint32_t size) = 0;
  // Runs the profiles dialog for a job; false when it cannot be created.
  virtual bool JobProperties(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T printer,
                             CvDPRef_T job, uint32_t rights, const char* jobName) = 0;
};

// Mirrors the installed-printer list of the client library with the workstation's; when
// that changed the list, tells every window that the "windows" settings changed.
int SyncShortList(AccessorRef_T accessor);

class NViewer : public TControl {
 public:
  // ---- window side (v-window) ----
  // Both create the control and set it up (SetupNViewer). `flags` kNViewerSingleSel and
  // kNViewerMultiSel; `printer` is the printer of a job viewer (the host keeps it); `font`
  // (not owned) draws the icon view.
  NViewer(AccessorRef_T accessor, TWindow* parent, int id, int x, int y, int w, int h,
          unsigned long flags, NVItemType kind, void* printer, TFont* font);
  NViewer(AccessorRef_T accessor, TWindow* parent, int id, unsigned long flags,
          NVItemType kind, void* printer, TFont* font);
  ~NViewer() override;
  // Returns 1 when set up (also kept as the set-up flag), 0 when not: no accessor, a job
  // viewer without a printer, or no memory for the views.
  int SetupNViewer(AccessorRef_T accessor, TWindow* parent, unsigned long flags,
                   NVItemType kind, void* printer, TFont* font);
  void LoadResources();
  const char* GetClassName() const override { return "NViewer"; }
  void SetupWindow() override;

  // Views: 0 the icon view, anything else the table (kept as 1); the view shown gets the focus.
  void SetView(NViewState view);
  NViewState GetView() const { return view_; }
  // Rows selected in the icon view.
  int GetSelCount() const;
  void SetHelpFileType(int type) { helpFileType_ = type; }
  int GetHelpFileType() const { return helpFileType_; }
  void SetAutoFindConfigProcFlag(int flag) { autoFind_ = flag; }

  // Drag and drop. The drop modes go to the icon view and, translated, to the table.
  void AcceptDropFiles(NVFileDrop mode);
  void AcceptCvADragDrop(NVFileDrop mode);
  // Tells the parent (1531, lParam: a pointer to the drop message's WPARAM and LPARAM); 1.
  LRESULT FilesDropped(WPARAM p1, LPARAM p2);
  LRESULT StartDrag(WPARAM p1, LPARAM p2);
  // The answers to the drag protocol of the administration tool: with wParam below 0, 0
  // when the dragged record's second word is 3, else 5; otherwise 4 for 3, else 5.
  LRESULT QueryDrag(WPARAM p1, LPARAM p2);
  LRESULT CvADragDropped(WPARAM p1, LPARAM p2);

  // Extension modules (module/SnapinProtocol.h). `kind` kSnapinKindPrinterRow (400)
  // attaches one to the printer row `item`; any other kind to the job view. 0 when an
  // extension took it, -1 when none serves the printer.
  int SetupSnapinDll(ItemInfo* item, long kind);
  // A menu command for the row with extension handle `handle`: 0; -1 for a job viewer or
  // no such row; 5 out of memory. The text is cut to 15 characters; the menu id is the
  // parent's answer to 1533.
  int SetupCustomMenu(uint32_t handle, NVMenuProc proc, int32_t data, const char* text);
  // The configuration procedure of the row (printer viewers) or of the job view: 0, or -1.
  int SetupCustomConfig(uint32_t handle, NVConfigProc proc);
  // Calls the row's (-1: the selected row's) first menu command with `menuId`: the
  // procedure's answer, or -1 when there is no such row or command.
  int CallMenuProc(HWND window, int menuId, int row);
  int SelectedHasMenuId(int menuId);
  // What extensions call back with (module/SnapinProtocol.h, VeskViewerCallback_T).
  static int32_t SnapinCallback(void* viewer, uint32_t handle, uint32_t code, intptr_t first,
                                intptr_t second, const char* text);
  uint32_t GetJobExtensionHandle() const { return jobExtHandle_; }
  NVConfigProc GetJobConfigProc() const { return jobConfigProc_; }

  // Handlers.
  void EvEnable(bool enabled);
  void EvSize(UINT sizeType, const TSize& size);
  void EvSetFocus(HWND lostFocus);
  void EvDrawItem(UINT ctrlId, const DRAWITEMSTRUCT& drawInfo);
  int EvCompareItem(UINT ctrlId, const COMPAREITEMSTRUCT& compareInfo);
  void EvMeasureItem(UINT ctrlId, MEASUREITEMSTRUCT& measureInfo);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  void EvKeyUp(UINT key, UINT repeatCount, UINT flags);
  void IconSelChange();
  void TableSelChange();
  void DoubleClick();
  void TableDblClick();
  void TableProc(UINT code);
  LRESULT RButtonDown(WPARAM p1, LPARAM p2);
  LRESULT IconViewMessage(UINT msg, WPARAM p1, LPARAM p2);
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  LRESULT EvProgNotify(WPARAM p1, LPARAM p2) { return ProgNotifyMessage(p1, p2); }
  LRESULT EvJobNotify(WPARAM p1, LPARAM p2) { return JobNotifyMessage(p1, p2); }

  // The views, for hosts that lay out or draw around them.
  NIconView* GetIconView() const { return iconView_; }
  NClub* GetTable() const { return table_; }

  DECLARE_RESPONSE_TABLE(NViewer);
  // ---- end window side ----

  // ---- rows ----
  int GetCount() const;
  // Single selection: the table's selected row; otherwise the next selected row after
  // `from` (-1 starts at the top); -1 when none.
  int GetSelectedItem(int from = -1) const;
  void SelectItem(int row);
  void DeselectAll();
  int GetName(char* buffer, int size, int row);
  int RemoveItem(int row);
  void DeleteAll();
  int SetHandle(unsigned long handle, int row);
  int GetHandle(unsigned long* handle, int row);
  int IsLibBusy() const { return busy_ ? 1 : 0; }
  // Sets the module-wide sort key and re-sorts this viewer's rows.
  void SetPrinterSort(int32_t key);

  ItemInfo* GetItemInfoPtr(int index) const;
  ItemInfo* FindItemBasedOnHandle(void* handle) const;
  int FindPositionBasedOnHandle(void* handle) const;
  ItemInfo* FindItemBasedOnJobRef(void* ref) const;
  ItemInfo* FindItemBasedOnPrtRef(void* ref) const;
  ItemInfo* FindItemBasedOnJobId(unsigned long id) const;
  ItemInfo* FindItemBasedOnProfile(unsigned long id) const;
  ItemInfo* FindItemBasedOnMenuId(int id) const;
  int FindPositionBasedOnItemInfo(const ItemInfo* item) const;
  // Builds a new array ordered by the current key from `array`'s items, last row first,
  // and leaves `array` empty. Null when out of memory (then `array` is left as it was).
  ItemArray* CreateNewArray(ItemArray* array);
  // Empties `array` and destroys every item with its reference, profile and extension.
  void RemoveItemsInArray(ItemArray* array);

  // ---- printer lists ----
  void Refresh(int relist);
  void RefreshLocalPrinters(int relist);
  void RefreshPAPrinters(int relist);
  void RefreshGlobalPrinters(int relist);
  int AddLocalPrinter(const CvDPPrtInstalledListItem2* entry);
  int AddPAPrinter(const CvDPServerListItem2* entry);
  int AddGlobalPrinter(const CvDPPrtGlobalListItem* entry);
  // False when the icon view could not take the item (out of memory).
  bool SetPrinterImages(ItemInfo* item);
  int GetStatus(AccessorRef_T accessor, ItemInfo* item);
  int GetConnectStatus(int row);
  int GetPSMName(void* printer, unsigned short** name, unsigned short** tree);
  int SetPSMName(void* printer);
  void SetTreeFilter(const char* filter);
  int IsItemGray(int row);
  int GetPrinterRef(void** ref, int row);
  int GetPrinterLabel(char* buffer, int row, int size);
  int GetPrinterFQN(CvDPNSrvFQNBuffer* out, int row);
  int GetPrinterAddr(CvDPNetAddress** out, int row);
  int IsDefaultSelected(int row);
  int GetDefaultRow() const { return defaultRow_; }

  // ---- installing a printer (NViewerInstall.cpp) ----
  // Installed-printer viewers only: runs the printer selection dialog ("PRINT_SEL_DIALOG")
  // with the viewer's help file type, then lists again. The argument is not used. 0, 2 for
  // another kind of viewer, 100 when the dialog cannot be made.
  int NewPrinter(unsigned long unused);

  // ---- jobs ----
  void RefreshJobs(int relist);
  int AddJobA(const CvDPPrtJobListItem* entry);
  int AddJobById(unsigned long id, int position);
  int GetJobStatus(AccessorRef_T accessor, ItemInfo* item);
  void UpdateTableItem(int row, ItemInfo* item);
  int GetJobRef(void** ref, int row);
  int GetJobID(unsigned long* id, int row);
  int GetJobName(char* buffer, int row, int size);
  int GetJobRights(unsigned long* rights, int row);
  int GetJobPosition(void* job);
  int IsSelectedPaused();
  int SetJobFilter(unsigned long filter);
  unsigned long GetRightsWord() const { return rights_; }

  int PauseJob(int row);
  int PauseJob(void* job);
  int ResumeJob(int row);
  int ResumeJob(void* job);
  int CancelJob(int row, int confirm);
  int CancelJob(void* job, int confirm);
  int ReprintJob(int row);
  int ReprintJob(void* job);
  int InteruptJob(int row);
  int InteruptJob(void* job);
  int PromoteJob(int row);
  int PromoteJob(void* job);
  // Asks for the new position: through the job dialogs when the host gave some, else with
  // ReorderDlg. True for OK with a position other than `position`.
  bool AskPosition(char* label, int position, int lowest, int highest, int* wanted);
  int ReOrderJob(int row);
  int ReOrderJob(void* job, int row);
  int MoveJob(int row);
  int MoveJob(void** job, void* printer);
  int MoveJob(void* printer, void** job, int row);
  int CopyJob(int row);
  int CopyJob(void* job, void** newJob, void* printer);
  int CopyJob(void** newJob, void* printer, int row);
  int DisplayJobInfo(void* job);
  int DisplayJobProperties(void* job);
  // The host's job dialogs (not owned); null, the default, runs the library's own.
  void SetJobDialogs(NViewerJobDialogs* dialogs) { jobDialogs_ = dialogs; }

  // ---- information dialogs (NViewerInfo.cpp) ----
  // The row's (-1: the selected row's) information: a job viewer's DisplayJobInfo, the
  // others' DisplayPrinterInfo. Passes on the row look-up's code.
  int DisplayInfo(int row);
  // The printer's information dialog, run modally with the viewer's help file type:
  // NLocalPrinterInfo in an installed-printer viewer, NGlobalPrinterInfo in the others.
  // 0; 1 for no printer; 100 when the dialog cannot be created.
  int DisplayPrinterInfo(void* printer);
  // The information dialog DisplayPrinterInfo runs for `printer`, made but not run (owned
  // by the caller), with the viewer's help file type; null when out of memory.
  std::unique_ptr<PrinterInfoDialog> NewPrinterInfo(void* printer);
  // ---- end information dialogs ----

  // ---- printer operations (NViewerPrinterOps.cpp) ----
  // The row forms take row -1 for the selected row. Installed-printer operations answer 2
  // in any other viewer.
  // Job viewer: the job's properties; otherwise the row printer's configuration.
  int DisplayProperties(int row);
  // The configuration of the printer behind `printer` (a row's reference): the row's
  // extension configuration procedure, else the profiles dialog, with the row's registered
  // name cut to 31 characters as its label. 2 when no row holds it, 100 when the dialog
  // cannot be made.
  int DisplayPrinterProperties(void* printer);
  // Makes the printer the user's default installed printer and moves the default images to
  // its row. 3 when the client library refuses (after its error display).
  int SetDefaultPrinter(int row);
  int SetDefaultPrinter(void* printer);
  // Runs the printer's driver set-up from the library "<driver>.DRV" (ordinal 90, else 13).
  // 3 when its driver, port or name cannot be read, 4 when the driver is not usable.
  int PrinterDriverSetup(int row);
  int PrinterDriverSetup(void* printer);
  // Removes the row's (-1: every selected row's) installed printer from the workstation,
  // after asking when `confirm` is non-zero; refreshes once. 3 stops at a refused removal.
  int PrinterDelete(int row, int confirm);
  // Prints the file at `path`: a job viewer to its own printer (`row` is not used), other
  // viewers to the row's printer. PrintFile::Submit's result.
  int FilePrint(const char* path, int row);
  // ---- end printer operations ----

  // ---- notifications ----
  int AddProgNotification(ItemInfo* item, void* printer);
  void RemoveProgNotification(ItemInfo* item);
  // Removes the job viewer's own profile (at destruction).
  void RemoveJobNotification();
  LRESULT ProgNotifyMessage(WPARAM state, LPARAM printer);
  LRESULT JobNotifyMessage(WPARAM code, LPARAM jobId);
  void UpdatePrinterStatus(void* printer, unsigned long state);
  void UpdateJobStatus(unsigned long jobId, unsigned long code);
  // The callback given to the notification service: reads the event and posts 1536 or
  // 1537 to the window in the event's consumer data; touches nothing else.
  static int32_t NotifyCallback(AccessorRef_T accessor, CvDPRef_T printer, void* unused,
                                const CvDPNtfyEvent* event);

  // The current user's distinguished name as 16-bit text (owned by the caller, MyFree), or
  // null when it cannot be formed.
  char16_t* CurrentUserName() const;
  // Works out the viewer rights word of a job viewer from the printer's role membership.
  uint32_t ComputeRightsWord();

  AccessorRef_T GetAccessor() const { return accessor_; }
  NVItemType GetItemType() const { return itemType_; }
  CvDPRef_T GetViewerPrinter() const { return printer_; }
  bool IsSetUp() const { return setupOk_ != 0; }

 protected:
  // Sends a message to the parent window (nothing without one).
  LRESULT SendParent(UINT msg, WPARAM p1, LPARAM p2);
  // Images loaded by LoadResources, by resource id; null when not loaded.
  HICON ViewerIcon(int id) const;
  HBITMAP ViewerBitmap(int id) const;
  // Gives a new printer item the viewer's printer images and a job item the job images.
  void SetViewerImages(ItemInfo* item) const;
  // The icon and bitmap of a printer row by its state and default flag.
  void ImagesOf(const ItemInfo* item, bool isDefault, HICON* icon, HBITMAP* bitmap) const;
  // Sorted insertion of a new item (destroyed when it cannot be inserted); fills its slots.
  int InsertItem(ItemInfo* item);
  // Moves row `previousRow` of the previous array into the current one (the row is taken
  // out of the previous array when the relist ends).
  int Reuse(int previousRow);
  // The row of the previous array a relisted printer takes over: the last untaken one with
  // `key` (the first when `fromFirst`), or -1. The previous rows are indexed by their keys
  // at the first look-up of a relist, so a relist of n printers costs n look-ups, not n
  // searches of n rows.
  int ReusableRow(const std::string& key, bool fromFirst);
  void IndexPreviousRows();
  // Lists the printer agents of the service registry into the current array.
  void ListAdvertisedAgents();
  // Address families of a directory printer from its directory object.
  void ReadDirectoryFamilies(ItemInfo* item);
  // Draws the table cells of a printer row.
  void DrawPrinterRow(int row, ItemInfo* item);
  void RedrawPrinters();
  void RedrawJobs();
  // The cells of a job row with the given state text.
  void DrawJobCells(int row, const ItemInfo* item, const std::string& state);
  // A cell of a job row the table draws from its record (the table's cell source).
  void JobRowCell(int row, int column, NClubCell& cell);
  // The move (copy 0) and copy (copy 1) dialogs of a row.
  int MoveOrCopy(int row, int copy);
  // Printer operations: the images of a row as it becomes the default or stops being it,
  // and putting them on the row with its default flag.
  void DefaultRowImages(const ItemInfo* item, bool isDefault, HICON* icon, HBITMAP* bitmap) const;
  void ShowDefaultImages(int row, bool isDefault);
  // Shows the out-of-memory box of a failed text slot.
  void ReportNoMemory();
  // The host's job dialogs, or the library's own when the host gave none.
  NViewerJobDialogs& JobDialogs() const;
  // The row's job form checks: 1 no row, 2 not a set-up job viewer.
  int CheckJobViewer() const;
  int RowOf(int row) const;  // -1 means the selected row
  // Releases what an item holds (profile, reference, extension, own icons) and destroys it.
  void ReleaseItem(ItemInfo* item);

  // ---- state shared by both sides ----
  int setupOk_ = 0;
  AccessorRef_T accessor_ = nullptr;
  TModule* resModule_ = nullptr;
  TWindow* parentWindow_ = nullptr;
  NVItemType itemType_ = NVInstalled;
  CvDPRef_T printer_ = nullptr;  // job viewers: the host's printer reference
  uint32_t flags_ = 0;
  NViewState view_ = NVTableView;
  int defaultRow_ = -1;
  bool syncGuard_ = false;
  int busy_ = 0;
  int autoFind_ = 0;
  int helpFileType_ = 1;
  SnapinModuleEntry* modules_ = nullptr;
  uint32_t jobExtHandle_ = 0;
  NVConfigProc jobConfigProc_ = nullptr;
  char16_t* psmName_ = nullptr;
  char16_t* psmTree_ = nullptr;
  char* treeFilter_ = nullptr;
  char16_t* treeFilter16_ = nullptr;
  uint32_t rights_ = 0;
  uint32_t jobFilter_ = kJobFilterAll;
  uint32_t jobProfileId_ = 0;
  int jobProfileRegistered_ = 0;
  JobBlockPool jobBlocks_;  // the blocks of destroyed job rows, for the next listing
  ItemArray* items_ = nullptr;
  ItemArray* prevItems_ = nullptr;
  struct PreviousRows {
    std::vector<int> rows;  // ascending
    size_t head = 0;        // rows before it are taken (look-ups from the first)
  };
  std::unordered_map<std::string, PreviousRows> prevByKey_;
  std::vector<bool> prevTaken_;  // by row of the previous array
  bool prevIndexed_ = false;
  NIconView* iconView_ = nullptr;
  NClub* table_ = nullptr;  // a MyNClub
  std::map<int, HICON> icons_;
  std::map<int, HBITMAP> bitmaps_;
  NViewerJobDialogs* jobDialogs_ = nullptr;  // null: the library's own (JobDialogs())
  char16_t* listingUser_ = nullptr;  // the current user while a job listing runs
  bool listingAscii_ = false;        // while a job listing runs: 7-bit texts copy across
  // While a job listing runs: whether each owner met so far is the current user, so a
  // long list of one owner's jobs asks the name service once, not once a row.
  // Ordered by length, then by memory: only equality matters, and this is the cheapest order.
  struct OwnerOrder {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const {
      if (a.size() != b.size()) return a.size() < b.size();
      return std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) < 0;
    }
  };
  std::map<std::u16string, bool, OwnerOrder> listingOwners_;
  OidTextCache stateTexts_;          // display texts of the states drawn
  // While a printer listing runs: the current user by the tree the name service was set to
  // for a printer ("" when left as it was), so each status profile does not ask again.
  bool listingPrinters_ = false;
  std::map<std::u16string, std::u16string, std::less<>> listingUsers_;
  // ---- window side state ----
  SnapinModuleEntry* jobExtension_ = nullptr;  // the module serving the job view
  TFont* font_ = nullptr;                      // the host's, for the icon view
};
