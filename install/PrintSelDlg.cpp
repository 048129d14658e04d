/*
 * Shows the printers installed on this workstation and, in a lower part that stays hidden until
 * More, those that can be installed. The library's listings call back through small functions that
 * get the dialog as context and hand each item to one of the Add methods. These build an entry
 * object and store its pointer as the row's item data, so rows and entries must be destroyed
 * together. The focus handlers keep the selection in one list at a time and enable the buttons
 * that belong to it. The install, filter and browse steps bring their results back through the
 * same Add and Fill methods.
 */
#include "install/PrintSelDlg.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "config_dialogs/TProfilesDialog.h"
#include "controls/HelpFile.h"
#include "controls/HeyListBox.h"
#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/StringCompare.h"
#include "core/StringValue.h"
#include "install/InstallDlg.h"
#include "module/ModuleState.h"
#include "owl/Button.h"
#include "owl/Module.h"
#include "owl/Static.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPPrtInstalled.h"
#include "viewer/NGlobalPrinterInfo.h"
#include "viewer/ViewerText.h"
#include "win/Broadcast.h"
#include "win/MessageBox.h"

namespace {

constexpr UINT kMsgF1Help = 0x539;
constexpr uint32_t kLabelMore = 2000;
constexpr uint32_t kLabelLess = 2001;
constexpr uint32_t kNoDefault = 2002;
constexpr uint32_t kWordOn = 2003;
constexpr uint32_t kLabelClose = 2004;
constexpr uint32_t kRemoveAsk = 2005;
constexpr uint32_t kRemoveTitle = 2006;
constexpr uint32_t kRemoveFailed = 2014;
constexpr uint32_t kConfigureTitle = 2016;
constexpr uint32_t kConfigureFailed = 2017;
constexpr uint32_t kErrorTitle = 4600;
constexpr uint32_t kKnownByAddress = 4646;
constexpr uint32_t kInfoFailed = 4652;
constexpr size_t kPortBufferBytes = 584;
constexpr uint32_t kRegisteredServerService = 3;  // attributes a registry entry must carry

// String `id`, at most `maxChars` characters.
std::string LoadCut(uint32_t id, size_t maxChars) {
  std::string text = ViewerString(id);
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}

// A row of -1, which the list box gives for no selection, yields null, so callers can pass
// GetSelIndex straight in. The cast is unchecked: T must be ShortListPrinterInfo for installed_
// and LongListPrinterInfo for available_.
template <class T>
T* EntryOf(const TListBox* list, int row) {
  if (list == nullptr || row < 0 || row >= list->GetCount()) return nullptr;
  return reinterpret_cast<T*>(list->GetItemData(row));
}

// Destroys the entries of every row of `list`, then the rows.
template <class T>
void ClearRows(TListBox* list) {
  if (list == nullptr) return;
  // The item data is zeroed as each entry goes, so no row points at a destroyed one while the rest
  // are being cleared. A second call finds no rows and does nothing, which the several closing
  // paths rely on.
  for (int i = 0; i < list->GetCount(); ++i) {
    delete EntryOf<T>(list, i);
    list->SetItemData(i, 0);
  }
  list->ClearList();
}

// Turns an address type into a transport bit: 0 gives IPX and 1 gives IP. Any other type gives 0,
// which adds nothing when or-ed into a mask.
uint32_t TransportOf(uint32_t addressType) {
  return addressType == 0 ? kTransportIpx : addressType == 1 ? kTransportIp : 0;
}

// A registry text attribute that is a well-formed 16-bit text: even length, zero-ended.
bool WellFormed(const CvDPSrsAttribute& a) {
  // AddPAPrinter reads these bytes as 16-bit text up to its zero, so the end must be certain. The
  // bytes 41 00 42 00 00 00 pass as "AB", two zero bytes pass as an empty text, and any odd length
  // is refused.
  if (a.bytes == nullptr || a.length < 2 || a.length % 2 != 0) return false;
  return a.bytes[a.length - 1] == 0 && a.bytes[a.length - 2] == 0;
}

// Library callback; a null item or index equal to count carries no printer. The result of the Add
// method is dropped and 0 returned, so an entry that cannot be added is left out without ending
// the listing. The two callbacks below work the same way.
int32_t ListInstalled(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  static_cast<PrintSelDlg*>(context)->AddLocalPrinter(static_cast<CvDPPrtInstalledListItem2*>(item));
  return 0;
}

int32_t ListGlobal(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  static_cast<PrintSelDlg*>(context)->AddGlobalPrinter(static_cast<CvDPPrtGlobalListItem*>(item));
  return 0;
}

int32_t ListRegistered(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  static_cast<PrintSelDlg*>(context)->AddPAPrinter(static_cast<CvDPServerListItem2*>(item));
  return 0;
}

}  // namespace

// A double click on an installable printer runs the same handler as the Install button. Both lists
// report gaining and losing the focus, since one event saves the selected row and the other
// restores it.
DEFINE_RESPONSE_TABLE1(PrintSelDlg, VeskTDialog)
  EV_COMMAND(PrintSelDlg::kSetDefault, IdbSetDefault),
  EV_COMMAND(PrintSelDlg::kConfigure, IdbConfigure),
  EV_COMMAND(PrintSelDlg::kRemove, IdbRemove),
  EV_COMMAND(PrintSelDlg::kMore, IdbMore),
  EV_COMMAND(PrintSelDlg::kInstall, IdbInstall),
  EV_COMMAND(PrintSelDlg::kFilter, IdbFilter),
  EV_COMMAND(PrintSelDlg::kBrowse, IdbBrowse),
  EV_COMMAND(PrintSelDlg::kInformation, IdbInformation),
  EV_COMMAND(PrintSelDlg::kHelp, IdbHelp),
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, IdbClose),
  EV_LBN_DBLCLK(PrintSelDlg::kAvailable, IdbInstall),
  EV_LBN_SELCHANGE(PrintSelDlg::kAvailable, IdlAvailableSelChange),
  EV_LBN_SETFOCUS(PrintSelDlg::kAvailable, IdlAvailableSetFocus),
  EV_LBN_KILLFOCUS(PrintSelDlg::kAvailable, IdlAvailableKillFocus),
  EV_LBN_SETFOCUS(PrintSelDlg::kInstalled, IdlInstalledSetFocus),
  EV_LBN_KILLFOCUS(PrintSelDlg::kInstalled, IdlInstalledKillFocus),
  EV_MESSAGE(kMsgF1Help, F1Help),
END_RESPONSE_TABLE;

PrintSelDlg::PrintSelDlg(AccessorRef_T accessor, TWindow* parent, TResId templateId, TModule* module)
    : VeskTDialog(parent, templateId, module), accessor_(accessor) {
  defaultText_ = new TStatic(this, kDefaultText, kDefaultTextChars);
  installed_ = new HeyListBox(this, kInstalled);
  available_ = new HeyListBox(this, kAvailable);
  directoryName_ = new TStatic(this, kDirectoryName, 514);
  transports_ = new TStatic(this, kTransports, 257);
  setDefault_ = new TButton(this, kSetDefault);
  configure_ = new TButton(this, kConfigure);
  remove_ = new TButton(this, kRemove);
  more_ = new TButton(this, kMore);
  install_ = new TButton(this, kInstall);
  filter_ = new TButton(this, kFilter);
  browse_ = new TButton(this, kBrowse);
  information_ = new TButton(this, kInformation);
  cancel_ = new TButton(this, IDCANCEL);
}

PrintSelDlg::~PrintSelDlg() {
  // Entries a Close did not reach (the dialog destroyed some other way) go with it.
  ClearInstalled();
  ClearAvailable();
  HeyQuitHelp(GetHandle(), GetHelpFileType() == kHelpFileUser ? kHelpFileUser : kHelpFileAdministrator);
}

void PrintSelDlg::SetupWindow() {
  VeskTDialog::SetupWindow();
  // Shrinks the window to the top edge of the mark control, which hides everything below it.
  MoveBottomTo(kCollapsedBottom, false);
  // The lower part is out of sight: keep its controls out of the keyboard's reach too.
  for (TWindow* w : {static_cast<TWindow*>(available_), static_cast<TWindow*>(install_),
                     static_cast<TWindow*>(filter_), static_cast<TWindow*>(browse_),
                     static_cast<TWindow*>(information_)}) {
    w->EnableWindow(false);
  }
  // Runs before FillInstalled, because AddLocalPrinter compares each new row with the defaultName_
  // set here.
  BuildDefaultText();
  FillInstalled();
  if (installed_->GetCount() > 0) {
    installed_->SetSelIndex(0);
  } else {
    remove_->EnableWindow(false);
    configure_->EnableWindow(false);
    setDefault_->EnableWindow(false);
  }
}

void PrintSelDlg::CleanupWindow() {
  // The entry pointers live in the list boxes, so they are collected while those windows still
  // exist, before the base class cleans up.
  ClearAvailable();
  ClearInstalled();
  VeskTDialog::CleanupWindow();
}

// Shows as much as can be found out: the "no default" text when there is no default printer or its
// name cannot be read, the name alone when its port cannot be read, and otherwise name, word and
// port, as in "Laser on LPT1:".
void PrintSelDlg::BuildDefaultText() {
  const std::string on = LoadCut(kWordOn, 25);
  std::string text = ViewerString(kNoDefault);
  CvDPRef_T printer = nullptr;
  if (CvDPPrtGetDefaultPrinter(accessor_, &printer) == 0) {
    char16_t name[kRegNameBufferBytes / 2] = {};
    if (CvDPPrtGetRegName(accessor_, printer, name, sizeof name) == 0) {
      OwnedText local = ToLocal(accessor_, name);
      if (local) {
        defaultName_ = local.get();
        char16_t port[kPortBufferBytes / 2] = {};
        OwnedText localPort;
        if (CvDPPrtGetPort(accessor_, printer, port, sizeof port) == 0) localPort = ToLocal(accessor_, port);
        text = localPort ? defaultName_ + " " + on + " " + localPort.get() : defaultName_;
      }
    }
  }
  // Released here for every way through the nested steps, including those that stopped early.
  if (printer != nullptr) CvDPPrtReleaseRef(accessor_, &printer);
  if (text.size() > kDefaultTextChars) {
    char cut[kDefaultTextChars + 1];
    HeyCopyLocalCut(cut, sizeof cut, text.c_str());
    text = cut;
  }
  defaultText_->SetText(text.c_str());
}

void PrintSelDlg::FillInstalled() {
  ClearInstalled();
  CvDPPrtListInstalledPrinters2(accessor_, ListInstalled, this);
}

// Adds one installed printer, for the library's listing and for InstallDlg after an installation.
// Returns 0 when the row was added and -1 when not; until the row holds the entry, info owns it
// and frees it on each early return.
int PrintSelDlg::AddLocalPrinter(const CvDPPrtInstalledListItem2* entry) {
  if (entry == nullptr) return -1;
  // The selection is remembered by its text and not by its index, since a new row may shift the
  // others.
  char selected[kDefaultTextChars + 1] = {};
  const int before = installed_->GetSelIndex();
  if (before >= 0) HeyCopyLocalCut(selected, sizeof selected, installed_->GetStringAt(before).c_str());
  const std::string on = LoadCut(kWordOn, 10);

  auto info = std::make_unique<ShortListPrinterInfo>(accessor_);
  OwnedText name = ToLocal(accessor_, entry->registeredName.text);
  OwnedText port = ToLocal(accessor_, entry->port.text);
  if (!name || !port || HeySetString(accessor_, &info->printerName, name.get()) != 0 ||
      HeySetString(accessor_, &info->regName, name.get()) != 0 ||
      HeySetString(accessor_, &info->port, port.get()) != 0) {
    return -1;
  }
  CvDPText regName = entry->registeredName;
  if (CvDPPrtCreateRefBasedOnRegName(accessor_, &regName, &info->printer) != 0) {
    // Leaves the reference null after a failed call, so that nothing takes it for a usable one
    // when the entry is destroyed.
    info->printer = nullptr;
    return -1;
  }
  const std::string row = std::string(info->regName) + " " + on + " " + info->port;
  const int index = installed_->AddString(row.c_str());
  if (index < 0) return -1;
  // From here the row owns the entry; ClearRows or IdbRemove deletes it.
  installed_->SetItemData(index, reinterpret_cast<LPARAM>(info.release()));
  const auto* added = EntryOf<ShortListPrinterInfo>(installed_, index);
  if (!defaultName_.empty() && HeyStrCmpI(nullptr, added->regName, defaultName_.c_str()) == 0) {
    installed_->SetSelIndex(index);
  }
  if (before >= 0) installed_->SetSelIndex(installed_->FindExactString(selected));
  return 0;
}

// Changes only the height, so that the window ends at the top or bottom edge of the mark control.
// With the dialog's top at 100 and a mark from 300 to 320, the height becomes 200 or, with
// toBottomEdge, 220. Both rectangles are in screen coordinates, so they can be subtracted
// directly. Without the control nothing moves.
void PrintSelDlg::MoveBottomTo(int controlId, bool toBottomEdge) {
  TWindow* mark = ChildWithId(controlId);
  if (mark == nullptr) return;
  const TRect dialog = GetWindowRect();
  const TRect at = mark->GetWindowRect();
  const int bottom = toBottomEdge ? at.bottom : at.top;
  MoveWindow(dialog.left, dialog.top, dialog.Width(), bottom - dialog.top, true);
  Invalidate();
}

// Switches between the two layouts; the label always names what the next press will do.
void PrintSelDlg::IdbMore() {
  const bool expand = layout_ == kCollapsed;
  more_->SetWindowText(LoadCut(expand ? kLabelLess : kLabelMore, 50).c_str());
  MoveBottomTo(expand ? kExpandedBottom : kCollapsedBottom, expand);
  // The Information button is left out, as it follows the focus: IdlAvailableSetFocus enables it.
  for (TWindow* w : {static_cast<TWindow*>(available_), static_cast<TWindow*>(install_),
                     static_cast<TWindow*>(filter_), static_cast<TWindow*>(browse_)}) {
    w->EnableWindow(expand);
  }
  if (!expand) {
    layout_ = kCollapsed;
    information_->EnableWindow(false);
    // Gives the selection and the buttons back to the upper list, provided a row of it was
    // remembered.
    InstalledFocusRule();
    return;
  }
  layout_ = kExpanded;
  // The listing runs at the first expansion only; later ones show the rows that are already there.
  // Moving the focus runs IdlAvailableSetFocus, which enables Install and Information.
  if (neverFilled_) {
    neverFilled_ = false;
    FillAvailable(nullptr);
    available_->SetFocus();
  }
  if (available_->GetCount() > 0) {
    available_->SetSelIndex(0);
    ShowAvailableDetails();
  }
}

void PrintSelDlg::ClearInstalled() { ClearRows<ShortListPrinterInfo>(installed_); }

void PrintSelDlg::ClearAvailable() { ClearRows<LongListPrinterInfo>(available_); }

// Replaces all rows. With a filter, both the directory and the address listing are asked through
// it. Without one, the directory listing is joined by the servers of the registry, and if the
// registry cannot be reached the directory rows stand alone.
void PrintSelDlg::FillAvailable(CvDPRef_T filter) {
  const HCURSOR previous = StartWait(GetHandle());
  ClearAvailable();
  CvDPPrtListGlobalPrinters(accessor_, 0, kCvDPNameKindDirectory, ListGlobal, this, filter);
  if (filter != nullptr) {
    CvDPPrtListGlobalPrinters(accessor_, 0, kCvDPNameKindAddress, ListGlobal, this, filter);
  } else {
    CvDPRef_T registry = nullptr;
    if (CvDPSrsCreateRefBasedOnSAP(accessor_, &registry) == 0) {
      CvDPSrsListServers2(accessor_, registry, 1, ListRegistered, this);
      CvDPSrsDestroyRef(accessor_, &registry);
    }
  }
  EndWait(previous);
}

// Takes ownership of info in either case: the row holds it, or it is deleted when the row cannot
// be added. Callers therefore release their pointer first and must not use it after a negative
// result.
int PrintSelDlg::AddAvailableRow(LongListPrinterInfo* info) {
  const int index = available_->AddString(info->name);
  if (index < 0) {
    delete info;
    return -1;
  }
  available_->SetItemData(index, reinterpret_cast<LPARAM>(info));
  return index;
}

// Returns 0 when a row was added. It gives -1 for a null item, for texts that cannot be converted
// and for a directory printer without a usable transport; Browse turns that into a message.
int PrintSelDlg::AddGlobalPrinter(const CvDPPrtGlobalListItem* entry) {
  if (entry == nullptr) return -1;
  auto info = std::make_unique<LongListPrinterInfo>(accessor_);
  OwnedText name = ToLocal(accessor_, entry->name);
  OwnedText text1 = ToLocal(accessor_, entry->description);
  OwnedText text2 = ToLocal(accessor_, entry->location);
  if (!name || !text1 || !text2) return -1;
  HeyCopyLocalCut(info->name, sizeof info->name, name.get());
  HeyCopyLocalCut(info->text1, sizeof info->text1, text1.get());
  HeyCopyLocalCut(info->text2, sizeof info->text2, text2.get());

  if (entry->nameKind == kCvDPNameKindDirectory) {
    info->SetDirectoryName(entry->id.fqn);
    // Which transports reach it: the addresses its directory object holds.
    CvDPText text = TextRecord(info->id.fqn.record.name);
    const CvDPOid* address = CvDPAttrTableOid(accessor_, kCvDPAttrNetworkAddress);
    CvDPOSRef_T oids = nullptr;
    CvDPRef_T object = nullptr;
    CvDPASRef_T set = nullptr;
    // Each step runs only if those before it succeeded. The pointers start as null and are tested
    // one by one below, so a chain that stops halfway releases exactly what it made.
    if (address != nullptr && CvDPOSCreateRef(accessor_, 2, &oids) == 0 &&
        CvDPOSAddOid(accessor_, oids, address) == 0 &&
        CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &text, &object) == 0 &&
        CvDPNSrvObjGetAttributeSet(accessor_, object, oids, &set) == 0) {
      CvDPASAVPStruct avp{};
      if (CvDPASSetAVPByAttributeId(accessor_, set, address, &avp) == 0) {
        // Walks all values of the attribute, ending at an empty one or when no next value is
        // given. Each address adds its bit, so a printer with one IPX and one IP address ends with
        // both.
        while (avp.value != nullptr && avp.value->type != kCvDPTypeEmpty) {
          if (avp.value->type == kCvDPTypeNetAddress) {
            info->transportFlags |= TransportOf(avp.value->netAddress.type);
          }
          if (CvDPASNextAttrValue(accessor_, set, &avp) != 0) break;
        }
      }
    }
    if (set != nullptr) CvDPASReleaseRef(accessor_, &set);
    if (object != nullptr) CvDPNSrvReleaseRef(accessor_, &object);
    if (oids != nullptr) CvDPOSReleaseRef(accessor_, &oids);
    // A printer that shares no transport bit with the module state is not listed; info still owns
    // the entry and frees it on return.
    if ((info->transportFlags & TheModuleState().transportFlags) == 0) return -1;
  } else {
    info->SetAddress(entry->id.address.address);
    // The one address the item carries settles the transport, so no directory query is needed.
    info->transportFlags = TransportOf(entry->id.address.address.type);
  }
  return AddAvailableRow(info.release()) >= 0 ? 0 : -1;
}

int PrintSelDlg::AddPAPrinter(const CvDPServerListItem2* entry) {
  // A registry entry carries its broker, manager and tree; the last two are its texts.
  if (entry == nullptr || entry->attributeCount != kRegisteredServerService ||
      entry->attributes == nullptr || !WellFormed(entry->attributes[1]) ||
      !WellFormed(entry->attributes[2])) {
    return -1;
  }
  uint32_t flags = 0;
  for (uint32_t i = 0; i < entry->addressCount; ++i) flags |= TransportOf(entry->addresses[i].type);
  // `flags` holds every transport of the server and `usable` those this workstation has too. The
  // entry keeps the full set for the details display, but its address must come from the usable
  // ones.
  const uint32_t usable = flags & TheModuleState().transportFlags;
  if (usable == 0) return -1;
  auto info = std::make_unique<LongListPrinterInfo>(accessor_);
  info->transportFlags = flags;
  for (uint32_t i = 0; i < entry->addressCount; ++i) {
    // The first address with a usable transport wins. If the server lists IPX and then IP and the
    // workstation has only IP, the first address is passed over and the second taken.
    if ((TransportOf(entry->addresses[i].type) & usable) != 0) {
      info->SetAddress(entry->addresses[i]);
      break;
    }
  }
  OwnedText name = ToLocal(accessor_, entry->name.text);
  // These casts depend on the WellFormed tests above, which made sure that both texts end in a
  // 16-bit zero.
  OwnedText text1 = ToLocal(accessor_, reinterpret_cast<const char16_t*>(entry->attributes[1].bytes));
  OwnedText text2 = ToLocal(accessor_, reinterpret_cast<const char16_t*>(entry->attributes[2].bytes));
  if (!name || !text1 || !text2) return -1;
  HeyCopyLocalCut(info->name, sizeof info->name, name.get());
  HeyCopyLocalCut(info->text1, sizeof info->text1, text1.get());
  HeyCopyLocalCut(info->text2, sizeof info->text2, text2.get());
  return AddAvailableRow(info.release()) >= 0 ? 0 : -1;
}

// Without a selected entry the details stay as they are.
void PrintSelDlg::ShowAvailableDetails() {
  const LongListPrinterInfo* info = SelectedAvailable();
  if (info == nullptr) return;
  if (info->nameKind == kCvDPNameKindAddress) {
    directoryName_->SetText(ViewerString(kKnownByAddress).c_str());
  } else {
    OwnedText name = ToLocal(accessor_, info->id.fqn.record.name);
    directoryName_->SetText(name ? name.get() : "");
  }
  // The mask keeps the argument within 0 to 7.
  transports_->SetText(VeskTransportText(static_cast<int>(info->transportFlags & 7)));
}

void PrintSelDlg::IdlAvailableSelChange() { ShowAvailableDetails(); }

// Turns the buttons over to the installable list: those that act on an installed printer are
// disabled and the upper selection is cleared, so that only one list shows a selection. The row
// saved when the focus last left is selected again.
void PrintSelDlg::IdlAvailableSetFocus() {
  install_->EnableWindow(true);
  information_->EnableWindow(true);
  remove_->EnableWindow(false);
  configure_->EnableWindow(false);
  setDefault_->EnableWindow(false);
  installed_->SetSelIndex(-1);
  available_->SetSelIndex(availableRow_);
}

void PrintSelDlg::IdlAvailableKillFocus() { availableRow_ = available_->GetSelIndex(); }

void PrintSelDlg::InstalledFocusRule() {
  // With no remembered row there is nothing to give back, so the buttons and both selections stay
  // as they are.
  if (installedRow_ < 0) return;
  install_->EnableWindow(false);
  information_->EnableWindow(false);
  remove_->EnableWindow(true);
  configure_->EnableWindow(true);
  setDefault_->EnableWindow(true);
  available_->SetSelIndex(-1);
  installed_->SetSelIndex(installedRow_);
}

void PrintSelDlg::IdlInstalledSetFocus() { InstalledFocusRule(); }

// Saved on leaving, because the other list's focus handler clears this selection.
void PrintSelDlg::IdlInstalledKillFocus() { installedRow_ = installed_->GetSelIndex(); }

ShortListPrinterInfo* PrintSelDlg::SelectedInstalled() const {
  return EntryOf<ShortListPrinterInfo>(installed_, installed_->GetSelIndex());
}

LongListPrinterInfo* PrintSelDlg::SelectedAvailable() const {
  return EntryOf<LongListPrinterInfo>(available_, available_->GetSelIndex());
}

// Called after a removal, a new default or the install dialog, since closing this dialog does not
// undo any of these. As with other labels, a string of at most one byte counts as not loaded.
void PrintSelDlg::RelabelCancel() {
  std::string label = LoadCut(kLabelClose, 50);
  if (label.size() <= 1) label = "&Close";
  cancel_->SetWindowText(label.c_str());
}

void PrintSelDlg::IdbConfigure() {
  ShortListPrinterInfo* info = SelectedInstalled();
  if (info == nullptr) return;
  std::unique_ptr<TProfilesDialog> dialog;
  // Without a reference no dialog is made, and the test below reports that case together with a
  // dialog that failed to build.
  if (info->EnsureRef() == 0) {
    dialog = std::make_unique<TProfilesDialog>(this, accessor_, info->printer, 0, info->regName, nullptr, 0, 0);
  }
  if (!dialog || !dialog->IsValid()) {
    MessageERR(this, VeskResourceModule(), 0, kConfigureTitle, kConfigureFailed,
               MB_OK | MB_ICONSTOP, nullptr, nullptr, nullptr, 0, accessor_);
    return;
  }
  dialog->SetHelpFileType(kHelpFileUser);
  dialog->Execute();
}

void PrintSelDlg::IdbRemove() {
  ShortListPrinterInfo* info = SelectedInstalled();
  if (info == nullptr) return;
  if (MessageERR(this, VeskResourceModule(), 0, kRemoveTitle, kRemoveAsk,
                 MB_OKCANCEL | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr) != IDOK) {
    return;
  }
  // The removal is tried only with a reference in hand; either failure gives the same message and
  // leaves the row in place.
  if (info->EnsureRef() != 0 || CvDPPrtRemoveInstalledPrinter(accessor_, &info->printer) != 0) {
    MessageERR(this, VeskResourceModule(), 0, kRemoveTitle, kRemoveFailed, MB_OK | MB_ICONEXCLAMATION,
               nullptr, nullptr, nullptr, 0, accessor_);
  } else {
    // The row index is read while the selection still stands. The entry is deleted and its pointer
    // zeroed before the row goes, so the list never hands out a destroyed entry.
    const int row = installed_->GetSelIndex();
    delete info;
    installed_->SetItemData(row, 0);
    installed_->DeleteString(row);
    // The remembered index no longer fits the shortened list; -1 keeps InstalledFocusRule from
    // selecting a wrong row.
    installedRow_ = -1;
    if (installed_->GetCount() == 0) {
      remove_->EnableWindow(false);
      configure_->EnableWindow(false);
      setDefault_->EnableWindow(false);
    }
    BroadcastSettingsChange("windows");
  }
  // The removed printer may have been the default, so the text is read anew from the library. This
  // also runs after a failed removal.
  BuildDefaultText();
  RelabelCancel();
}

void PrintSelDlg::IdbSetDefault() {
  ShortListPrinterInfo* info = SelectedInstalled();
  if (info == nullptr || info->EnsureRef() != 0) return;
  const CvDPStatus status = CvDPPrtSetDefaultPrinter(accessor_, info->printer);
  // Status 1 with kCvDPErrShortListChanged is treated as success too; any other failure leaves the
  // text and the button label alone.
  if (status == 0 || (status == 1 && accessor_->errorWord == kCvDPErrShortListChanged)) {
    BroadcastSettingsChange("windows");
    BuildDefaultText();
    RelabelCancel();
  }
}

// The install dialog borrows the entry, so its row must stay in the list until Execute returns.
void PrintSelDlg::IdbInstall() {
  LongListPrinterInfo* info = SelectedAvailable();
  if (info == nullptr) return;
  InstallDlg dialog(this, TResId("INSTALL_DLG"), info, accessor_);
  dialog.SetHelpFileType(kHelpFileUser);
  // A result of 1 also comes back when setup could not reach the printer, so the list may still be
  // empty. Otherwise the first row is selected and remembered, and the buttons go over to the
  // installed list.
  if (dialog.Execute() == 1 && installed_->GetCount() > 0) {
    installed_->SetSelIndex(0);
    installedRow_ = 0;
    InstalledFocusRule();
  }
  RelabelCancel();
}

void PrintSelDlg::IdbFilter() {
  // The filter dialog works back on this one through its parent pointer, reading texts with
  // GetEntryTexts and refilling the list. A dialog that could not be built ends the command
  // without a message.
  FilterDlg dialog(this, accessor_, "FILTER_DLG", available_);
  if (!dialog.IsValid()) return;
  dialog.SetHelpFileType(kHelpFileUser);
  dialog.Execute();
}

// The texts handed out are the entry's own buffers. They last only until the available list is
// cleared, which each refill does first. Either output pointer may be null when the caller does
// not want that text.
bool PrintSelDlg::GetEntryTexts(int row, const char** first, const char** second) const {
  const LongListPrinterInfo* info = EntryOf<LongListPrinterInfo>(available_, row);
  if (info == nullptr) return false;
  if (first != nullptr) *first = info->text1;
  if (second != nullptr) *second = info->text2;
  return true;
}

void PrintSelDlg::IdbInformation() {
  LongListPrinterInfo* info = SelectedAvailable();
  if (info == nullptr) return;
  CvDPRef_T printer = nullptr;
  CvDPStatus status = 0;
  // Makes a reference of its own, by address or by directory name, and does not touch the one the
  // entry may hold. It is released below once the dialog is done.
  if (info->nameKind == kCvDPNameKindAddress) {
    OwnedWide name = ToWide(accessor_, info->name);
    CvDPText label = TextRecord(name ? name.get() : u"");
    status = CvDPPrtCreateRefBasedOnAddr(accessor_, &info->id.address.address, &label, &printer);
  } else {
    status = CvDPPrtCreateRefBasedOnFQN(accessor_, &info->id.fqn.record, &printer);
  }
  if (status != 0) {
    MessageERR(this, VeskResourceModule(), 0, kErrorTitle, kInfoFailed, MB_OK | MB_ICONEXCLAMATION,
               nullptr, nullptr, nullptr, 0, accessor_);
    return;
  }
  {
    // The inner block destroys the dialog before the reference it was given is released.
    NGlobalPrinterInfo dialog(this, accessor_, printer);
    dialog.SetHelpFileType(kHelpFileUser);
    dialog.Execute();
  }
  CvDPPrtReleaseRef(accessor_, &printer);
}

void PrintSelDlg::IdbHelp() {
  HeyShowHelpContext(GetHandle(), GetHelpFileType() == kHelpFileUser ? kHelpFileUser : kHelpFileAdministrator,
                     kHelpContext);
}

LRESULT PrintSelDlg::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

void PrintSelDlg::CmOk() {
  // Enter installs while the installable printers are shown.
  if (layout_ == kExpanded) {
    IdbInstall();
    return;
  }
  // Reached only in the collapsed layout. The entries are freed while the list boxes still exist,
  // and then the dialog closes.
  ClearAvailable();
  ClearInstalled();
  TDialog::CmOk();
}

void PrintSelDlg::IdbClose() {
  // CleanupWindow clears both lists again when the window goes; by then they have no rows, so
  // nothing is freed twice.
  ClearAvailable();
  ClearInstalled();
  Destroy(IDCANCEL);
}
