// The three printer lists: installed printers, printer agents and directory printers. A
// relist keeps the item of every printer listed again (its reference, notification
// profile, extension, host handle and menus) by taking it from the previous array.
#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <iterator>
#include <new>

#include "admin/NClub.h"
#include "controls/NIconView.h"
#include "controls/WaitCursor.h"
#include "core/AddressFormat.h"
#include "core/ErrorText.h"
#include "core/StringCompare.h"
#include "directory/CvDSContext.h"
#include "module/ModuleState.h"
#include "owl/Icon.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPSrs.h"
#include "viewer/NViewer.h"
#include "viewer/TreeNameScope.h"
#include "viewer/ViewerText.h"
#include "viewer/WideText.h"
#include "win/Broadcast.h"
#include "win/MessageBox.h"

namespace {

// Strings of the resource module.
constexpr uint32_t kStrNoStatus = 2025;
constexpr uint32_t kStrErrorTitle = 4600;
constexpr uint32_t kStrNoMemory = 4632;
constexpr uint32_t kStrNoDirectoryName = 4646;

constexpr uint32_t kRegistryAgents = 1;
constexpr uint32_t kAttrTypeText = 5;
constexpr uint32_t kPsmFqnBufferBytes = 514;

// Whether a registry attribute is a 16-bit text: an even byte length ending in a zero.
const char16_t* CharsOf(const CvDPSrsAttribute& attribute) {
  // The bytes are viewed in place, not copied or checked, so a caller must bound its reading by
  // the attribute's length or have asked IsWideText first.
  return reinterpret_cast<const char16_t*>(attribute.bytes);
}

bool IsWideText(const CvDPSrsAttribute& attribute) {
  // The length test comes before the read of the last two bytes, which would otherwise start ahead
  // of the buffer. Two bytes holding one zero character pass as an empty text; three bytes do not
  // pass. A zero further forward is not looked for.
  if (attribute.bytes == nullptr || attribute.length < 2 || attribute.length % 2 != 0) return false;
  char16_t last = 0;
  std::memcpy(&last, attribute.bytes + attribute.length - 2, sizeof(last));
  return last == 0;
}

// Counts the characters before the first zero, or up to the end of the attribute when it has none,
// so it also suits a text that IsWideText would refuse. Six bytes holding "ab" and a zero give 2;
// an odd last byte is left out of the count.
size_t WideChars(const CvDPSrsAttribute& attribute) {
  if (attribute.bytes == nullptr) return 0;
  const char16_t* chars = CharsOf(attribute);
  size_t max = attribute.length / 2;
  size_t n = 0;
  while (n < max && chars[n] != 0) ++n;
  return n;
}

// The result is a bit to be or-ed into a printer's families and tested against the transport
// flags. An unknown address type gives 0, which adds nothing to the one and matches nothing in the
// other.
uint32_t FamilyOf(uint32_t addressType) {
  return addressType == 0 ? kFamilyIpx : addressType == 1 ? kFamilyIp : 0;
}

// Called back for each installed printer; the context is the viewer that RefreshLocalPrinters
// passed. A null item, or an index equal to the count, carries no printer. The answer is 0
// whatever AddLocalPrinter returns, so a refused printer is not reported to the listing as a
// failure.
int32_t ListLocal(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  static_cast<NViewer*>(context)->AddLocalPrinter(static_cast<CvDPPrtInstalledListItem2*>(item));
  return 0;
}

int32_t ListGlobal(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  static_cast<NViewer*>(context)->AddGlobalPrinter(static_cast<CvDPPrtGlobalListItem*>(item));
  return 0;
}

// What ListAgents needs for one listing. It lives on the stack of ListAdvertisedAgents and borrows
// the viewer's filter text, so nothing may keep it after the listing call returns.
struct AgentListing {
  NViewer* viewer;
  const char16_t* treeFilter;
};

// The agent filter: entries with fewer than three attributes are skipped; with a tree
// filter only agents of that tree (or agents that name neither manager nor tree) pass.
bool PassesAgentFilter(const CvDPServerListItem2& entry, const char16_t* filter) {
  // Attributes 1 and 2 are read below, so fewer than three would read past the array.
  if (entry.attributeCount < 3 || entry.attributes == nullptr) return false;
  if (filter == nullptr) return true;
  const CvDPSrsAttribute& manager = entry.attributes[1];
  const CvDPSrsAttribute& tree = entry.attributes[2];
  if (manager.type == kAttrTypeText && WideChars(manager) == 0 && WideChars(tree) == 0) {
    return true;
  }
  if (tree.type != kAttrTypeText) return false;
  // The lengths are compared first because the text comparison covers n characters only: without
  // that, a tree "AB" would pass a filter "ABC". Bounding by n also keeps the reading inside an
  // attribute that has no closing zero.
  size_t n = WideChars(tree);
  return n == WideLength(filter) && WideEqualNI(CharsOf(tree), filter, n);
}

int32_t ListAgents(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (item == nullptr || index == count) return 0;
  auto* listing = static_cast<AgentListing*>(context);
  auto* entry = static_cast<CvDPServerListItem2*>(item);
  // AddPAPrinter is stricter than this filter: it wants exactly three attributes and both texts
  // closed by a zero.
  if (PassesAgentFilter(*entry, listing->treeFilter)) listing->viewer->AddPAPrinter(entry);
  return 0;
}

}  // namespace

// ---- images ----

HICON NViewer::ViewerIcon(int id) const {
  // Looked up with find, so an unknown id gives a null handle and adds no entry to the map.
  // Callers have to cope with null, as when an image could not be loaded.
  auto it = icons_.find(id);
  return it == icons_.end() ? nullptr : it->second;
}

HBITMAP NViewer::ViewerBitmap(int id) const {
  auto it = bitmaps_.find(id);
  return it == bitmaps_.end() ? nullptr : it->second;
}

// The kind must be set before this is called, because it decides whether the job or the printer
// part of the item is written. The printer images stored here are the ones ImagesOf shows for
// state 1; the other states take theirs by id.
void NViewer::SetViewerImages(ItemInfo* item) const {
  if (item->kind == kItemJob) {
    item->job.icon = ViewerIcon(508);
    item->job.bitmap = ViewerBitmap(512);
    return;
  }
  item->printer.normalIcon = ViewerIcon(509);
  item->printer.defaultIcon = ViewerIcon(513);
  item->printer.normalBitmap = ViewerBitmap(511);
  item->printer.defaultBitmap = ViewerBitmap(514);
}

void NViewer::ImagesOf(const ItemInfo* item, bool isDefault, HICON* icon, HBITMAP* bitmap) const {
  // Icon and bitmap ids by state, not default then default.
  struct Set {
    int icon, bitmap, defaultIcon, defaultBitmap;
  };
  // These ids stay in use for a state the switch does not name, and then a default printer looks
  // like any other. For a named state the pair depends on isDefault: state 2 gives icon 517 and
  // bitmap 518, or 528 and 529 for the default printer.
  Set set{530, 534, 530, 534};
  switch (item->printer.state) {
    case 1:
      *icon = isDefault ? item->printer.defaultIcon : item->printer.normalIcon;
      *bitmap = isDefault ? item->printer.defaultBitmap : item->printer.normalBitmap;
      return;
    case 2: set = {517, 518, 528, 529}; break;
    case 3: set = {515, 516, 526, 527}; break;
    case 4: set = {530, 534, 531, 535}; break;
    case 5: set = {532, 536, 533, 537}; break;
    default: break;
  }
  *icon = ViewerIcon(isDefault ? set.defaultIcon : set.icon);
  *bitmap = ViewerBitmap(isDefault ? set.defaultBitmap : set.bitmap);
}

// Adds the item to the icon view and puts its bitmap in the last table row, so the caller must
// have added that row already. False means the icon view refused the item; the table's bitmap is
// then left unset and the caller has to take the row out again.
bool NViewer::SetPrinterImages(ItemInfo* item) {
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  ImagesOf(item, item->isDefault != 0, &icon, &bitmap);
  if (iconView_ != nullptr && iconView_->IsWindow() &&
      iconView_->AddItem(GetItemText(item, kSlotLabel), const_cast<TIcon*>(TIcon::FromHandle(icon)),
                         item->hostHandle, -1) < 0) {
    return false;
  }
  if (table_ != nullptr && table_->GetRowCount() > 0) {
    table_->SetCellBitmap(table_->GetRowCount() - 1, 0, bitmap);
  }
  return true;
}

void NViewer::ReportNoMemory() {
  MessageERR(this, resModule_, 0, kStrErrorTitle, kStrNoMemory, MB_OK | MB_ICONEXCLAMATION,
             nullptr, nullptr, nullptr, 0, nullptr);
}

// ---- refresh ----

void NViewer::Refresh(int relist) {
  // Rows filled in by the host cannot be listed again from here, so such a viewer is left alone.
  // For the others, a nonzero relist starts from an empty array and asks the services anew; zero
  // takes the array from CreateNewArray and only redraws.
  if (!setupOk_ || itemType_ == NVHostFilled || items_ == nullptr) return;
  HCURSOR cursor = StartWait(TWindow::GetHandle());
  ItemArray* fresh = relist != 0 ? new (std::nothrow) ItemArray : CreateNewArray(items_);
  if (fresh == nullptr) {
    EndWait(cursor);
    return;
  }
  // The old array must be in place before the listing starts: the add methods look there, through
  // ReusableRow, for the item of a printer they meet again.
  prevItems_ = items_;
  items_ = fresh;
  if (iconView_ != nullptr && iconView_->IsWindow()) iconView_->RemoveAllItems();
  if (table_ != nullptr) table_->DeleteAllRows();
  // While this is set, AddProgNotification remembers the user name it found for each tree. The
  // names are dropped after the listing, so a later relist asks again.
  listingPrinters_ = itemType_ != NVJobs;
  switch (itemType_) {
    case NVInstalled: RefreshLocalPrinters(relist); break;
    case NVAgents: RefreshPAPrinters(relist); break;
    case NVDirectory: RefreshGlobalPrinters(relist); break;
    case NVJobs: RefreshJobs(relist); break;
    default: break;
  }
  listingPrinters_ = false;
  listingUsers_.clear();
  // The rows listed again live in the current array now; the rest go.
  if (prevIndexed_) prevItems_->DetachRows(prevTaken_);
  // The index holds row numbers of the previous array and means nothing once that array is gone.
  // Had no index been built, no row could have been reused either, since Reuse gets its row from
  // ReusableRow, which builds it.
  prevIndexed_ = false;
  prevByKey_.clear();
  prevTaken_.clear();
  // This must follow the detaching above. Until then a reused item is in both arrays, and removing
  // it here would pull it from under the current rows.
  RemoveItemsInArray(prevItems_);
  delete prevItems_;
  prevItems_ = nullptr;
  EndWait(cursor);
}

void NViewer::ListAdvertisedAgents() {
  CvDPRef_T registry = nullptr;
  if (CvDPSrsCreateRefBasedOnSAP(accessor_, &registry) == 0) {
    AgentListing listing{this, treeFilter16_};
    CvDPSrsListServers2(accessor_, registry, kRegistryAgents, &ListAgents, &listing);
  }
  // Tested apart from the result of the creation, so that a reference left behind by a failed call
  // is released too.
  if (registry != nullptr) CvDPSrsDestroyRef(accessor_, &registry);
}

// The result of the listing is not looked at: whatever rows it delivered before failing are drawn,
// and an empty list still goes through RedrawPrinters, which resets the default row and tells the
// parent.
void NViewer::RefreshLocalPrinters(int relist) {
  if (relist != 0) CvDPPrtListInstalledPrinters2(accessor_, &ListLocal, this);
  RedrawPrinters();
}

void NViewer::RefreshPAPrinters(int relist) {
  if (relist != 0) ListAdvertisedAgents();
  RedrawPrinters();
}

void NViewer::RefreshGlobalPrinters(int relist) {
  if (relist != 0) {
    CvDPPrtListGlobalPrinters(accessor_, 0, kCvDPNameKindDirectory, &ListGlobal, this);
    // Directory viewers also show the printer agents that advertise themselves.
    ListAdvertisedAgents();
  }
  RedrawPrinters();
}

// ---- adding ----

namespace {

// What a relisted printer is matched on in the previous rows, as one text: an installed
// printer by its label, an agent by label, manager and manager tree, a directory printer by
// its name (case-blind) and an address printer by its address. Empty when a part is missing:
// such rows match nothing.
std::string Joined(std::initializer_list<const char*> parts, char kind) {
  // The kind letter comes first and a zero byte goes before each part, so that the borders between
  // parts count: "ab" with "c" and "a" with "bc" give different keys. An empty part still counts
  // as present; only a null one empties the key.
  std::string key(1, kind);
  for (const char* part : parts) {
    if (part == nullptr) return {};
    key.push_back('\0');
    key += part;
  }
  return key;
}

// Each character is upper-cased and stored as two bytes, the low one first, so names that differ
// only in case give equal keys: both "a" and "A" become the bytes 41 00 (hexadecimal).
void AppendFolded(std::string& key, const char16_t* text) {
  for (; *text != 0; ++text) {
    const char16_t c = WideUpper(*text);
    key.push_back(static_cast<char>(c & 0xFF));
    key.push_back(static_cast<char>(c >> 8));
  }
}

std::string DirectoryKey(const CvDPFullName& name) {
  if (name.name == nullptr) return {};
  std::string key = "D";
  AppendFolded(key, name.name);
  // Two zero bytes form a 16-bit zero, which ends the name part, as AppendFolded stops at the
  // first zero of its text. The '2' that may follow keeps a name with an empty second part apart
  // from one with none.
  key.push_back('\0');
  key.push_back('\0');
  if (name.secondPart != nullptr) {
    key.push_back('2');
    AppendFolded(key, name.secondPart);
  }
  return key;
}

// The key is the type, the length and the raw bytes, so two addresses match only when all three
// are equal. Length 0 still gives a key; a length without bytes gives the empty key, which matches
// nothing.
std::string AddressKey(const CvDPNetAddress& address) {
  if (address.length != 0 && address.bytes == nullptr) return {};
  std::string key = "N";
  key.append(reinterpret_cast<const char*>(&address.type), sizeof(address.type));
  key.append(reinterpret_cast<const char*>(&address.length), sizeof(address.length));
  if (address.length != 0) key.append(reinterpret_cast<const char*>(address.bytes), address.length);
  return key;
}

}  // namespace

// Takes the item over in either case: when the array cannot hold it, it is released here, and the
// caller must not touch it again.
int NViewer::InsertItem(ItemInfo* item) {
  if (items_->Insert(item) < 0) {
    ReleaseItem(item);
    return kNVNoMemory;
  }
  FillEmptySlots(item);
  return kNVOk;
}

int NViewer::Reuse(int previousRow) {
  // The row must come from ReusableRow and not be taken yet. Unlike InsertItem, a failure here
  // does not release the item, as the previous array still holds it.
  ItemInfo* item = prevItems_->At(previousRow);
  // Until the relist ends the previous array keeps the row; should the item not fit here,
  // it goes with the previous rows that were not listed again.
  if (items_->Insert(item) < 0) return kNVNoMemory;
  // The mark does two jobs: ReusableRow no longer offers the row to a second entry with the same
  // key, and Refresh detaches it from the previous array in place of removing it.
  prevTaken_[static_cast<size_t>(previousRow)] = true;
  // Listing again is how the user asks for the rows anew: a row whose status registration
  // failed tries once more (an agent's row has its "no status" images replaced by the status
  // its redraw reads, so the registered flag tells, not the state), and shows its status
  // again when it succeeds.
  if ((item->kind == kItemLocalPrinter || item->kind == kItemAgentPrinter) && item->ref != nullptr &&
      item->jobIdOrRegistered != 1 && AddProgNotification(item, item->ref) == 0 &&
      item->printer.state == kPrinterStateNoNotify) {
    // GetStatus starts from the state it finds and leaves it as it is when the service gives no
    // answer, so the "no notification" state has to be cleared first or it could stay.
    item->printer.state = kPrinterStateNormal;
    GetStatus(accessor_, item);
  }
  return kNVOk;
}

// Runs once per relist, at the first lookup with a key. Rows are entered in ascending order, which
// is what lets ReusableRow choose between the first and the last free one.
void NViewer::IndexPreviousRows() {
  prevIndexed_ = true;
  prevByKey_.clear();
  prevTaken_.assign(static_cast<size_t>(prevItems_->Count()), false);
  auto add = [this](std::string key, int row) {
    if (!key.empty()) prevByKey_[std::move(key)].rows.push_back(row);
  };
  for (int row = 0; row < prevItems_->Count(); ++row) {
    const ItemInfo* old = prevItems_->At(row);
    if (old == nullptr || old->kind == kItemJob) continue;
    const char* const* text = old->printer.text;
    // One row may be entered under two keys: an installed printer by its label and also by its
    // directory name or address, an agent by its texts and also by its address. That is why taken
    // rows are marked by row number and not struck from one key's list.
    if (old->kind == kItemLocalPrinter) add(Joined({text[kSlotLabel]}, 'L'), row);
    if (old->kind == kItemAgentPrinter) {
      add(Joined({text[kSlotLabel], text[kSlotManager], text[kSlotManagerTree]}, 'A'), row);
    }
    if (old->printer.nameKind == kNameKindDirectory) add(DirectoryKey(old->printer.nameOrAddr.fqn.record), row);
    if (old->printer.nameKind == kNameKindAddress) add(AddressKey(old->printer.nameOrAddr.addr.address), row);
  }
}

// Finds a free previous row but does not take it; Reuse does that. With rows 2, 5 and 7 under the
// key, fromFirst gives 2, otherwise 7, and once 7 is taken the next such call gives 5. Outside a
// refresh there are no previous rows, and the answer is -1.
int NViewer::ReusableRow(const std::string& key, bool fromFirst) {
  if (prevItems_ == nullptr || key.empty()) return -1;
  if (!prevIndexed_) IndexPreviousRows();
  auto found = prevByKey_.find(key);
  if (found == prevByKey_.end()) return -1;
  PreviousRows& p = found->second;
  auto taken = [this](int row) { return prevTaken_[static_cast<size_t>(row)]; };
  // A row may have been taken under its other key, so taken rows are skipped at both ends. The
  // head only moves forward and the list only shrinks, so no lookup walks again over rows already
  // passed.
  if (fromFirst) {
    while (p.head < p.rows.size() && taken(p.rows[p.head])) ++p.head;
    return p.head < p.rows.size() ? p.rows[p.head] : -1;
  }
  while (!p.rows.empty() && taken(p.rows.back())) p.rows.pop_back();
  return p.rows.empty() ? -1 : p.rows.back();
}

// Adds one installed printer to the current rows, reusing its previous item when the label
// matches. Once a new item exists, each way out either releases it or hands it to InsertItem.
// Missing details, such as the status or the printer information, do not keep the printer off the
// list; a missing reference does.
int NViewer::AddLocalPrinter(const CvDPPrtInstalledListItem2* entry) {
  if (entry == nullptr || items_ == nullptr) return kNVWrongKind;
  TreeNameScope tree(accessor_);
  OwnedText name = ToLocal(accessor_, entry->registeredName.text);
  if (!name) return kNVRefused;

  int previous = ReusableRow(Joined({name.get()}, 'L'), false);
  if (previous >= 0) {
    // The default printer may have changed since the last listing, so this flag is taken from the
    // new entry, while the reference, texts and profile of the old item are kept.
    prevItems_->At(previous)->isDefault = entry->isDefault != 0 ? 1 : 0;
    return Reuse(previous);
  }

  ItemInfo* item = NewItemInfo(kItemLocalPrinter);
  if (item == nullptr) return kNVNoMemory;
  SetViewerImages(item);
  item->isDefault = entry->isDefault != 0 ? 1 : 0;
  if (CvDPPrtCreateRefBasedOnRegName(accessor_, &entry->registeredName, &item->ref) != 0) {
    ReleaseItem(item);
    return kNVRefused;
  }
  // A port that cannot be converted becomes an empty text. The registered name is stored beside
  // the label because GetPrinterRef and IsDefaultSelected work from that slot later.
  OwnedText second = ToLocal(accessor_, entry->port.text);
  if (SetItemText(item, kSlotLabel, name.get()) != 0 ||
      SetItemText(item, kSlotRegName, name.get()) != 0 ||
      SetItemText(item, kSlotSecondText, second ? second.get() : "") != 0) {
    ReportNoMemory();
    ReleaseItem(item);
    return kNVNoMemory;
  }

  // Set before GetStatus, which changes the state only where the service says something about it.
  item->printer.state = kPrinterStateNormal;
  // The printer's own tree is made current before its status and information are asked for. When
  // the name cannot be read, the questions are asked with the tree as it stands.
  CvDPNSrvFQNBuffer fqn{};
  if (CvDPPrtGetFQN(accessor_, item->ref, &fqn.record, sizeof(fqn)) == 0) {
    tree.Set(fqn.record.secondPart);
  }
  GetStatus(accessor_, item);

  auto* info = static_cast<CvDPPrtPrinterInfo*>(HeyMallocChecked(sizeof(CvDPPrtPrinterInfo)));
  if (info != nullptr && CvDPPrtGetPrinterInfo(accessor_, item->ref, info, sizeof(*info)) == 0) {
    OwnedText location = ToLocal(accessor_, info->location);
    OwnedText description = ToLocal(accessor_, info->description);
    if ((location && SetItemText(item, kSlotText2, location.get()) != 0) ||
        (description && SetItemText(item, kSlotText1, description.get()) != 0)) {
      // The converted texts free themselves, but this block does not, so it has to be freed on
      // this way out as well as on the normal one.
      MyFree(info);
      ReportNoMemory();
      ReleaseItem(item);
      return kNVNoMemory;
    }
    if (info->nameKind == kCvDPNameKindDirectory) {
      item->printer.nameKind = kNameKindDirectory;
      CopyFQN(&item->printer.nameOrAddr.fqn, &info->id.fqn);
    } else {
      item->printer.nameKind = kNameKindAddress;
      CopyAddress(&item->printer.nameOrAddr.addr, &info->id.address.address);
    }
  }
  MyFree(info);

  // A printer of another manager stays on the list and is only drawn gray, while AddPAPrinter
  // leaves such an agent out. When the manager cannot be read the printer is not grayed. Both
  // pointers start as null because GetPSMName frees what they hold before it stores new texts.
  if (psmName_ != nullptr) {
    unsigned short* manager = nullptr;
    unsigned short* managerTree = nullptr;
    if (GetPSMName(item->ref, &manager, &managerTree) == 0 &&
        !WideEqual(reinterpret_cast<char16_t*>(manager), psmName_)) {
      item->gray = 1;
    }
    MyFree(manager);
    MyFree(managerTree);
  }
  // Comes after the name has been stored, because AddProgNotification picks its scope and tree
  // from the item's name kind and directory name. A failed registration overrides the state just
  // read, but the row is still listed.
  if (AddProgNotification(item, item->ref) != 0) item->printer.state = kPrinterStateNoNotify;
  return InsertItem(item);
}

int NViewer::AddPAPrinter(const CvDPServerListItem2* entry) {
  if (entry == nullptr || items_ == nullptr) return kNVWrongKind;
  // Both texts are used below as zero-ended strings, so an entry without that ending is refused
  // before anything reads it.
  if (entry->attributeCount != 3 || entry->attributes == nullptr ||
      !IsWideText(entry->attributes[1]) || !IsWideText(entry->attributes[2])) {
    return kNVRefused;
  }
  // The registry's texts are 16-bit aligned and end in a zero (checked above).
  const char16_t* managerName = CharsOf(entry->attributes[1]);
  const char16_t* managerTree = CharsOf(entry->attributes[2]);
  OwnedText label = ToLocal(accessor_, entry->name.text);
  if (!label) return kNVRefused;
  // Agents of another manager are not shown when a manager is preferred.
  if (psmName_ != nullptr) {
    CvDPText preferredTree = TextRecord(psmTree_);
    CvDPText preferred = TextRecord(psmName_);
    CvDPText listed{entry->attributes[1].length, const_cast<char16_t*>(managerName)};
    // Only the answer -1 leaves the agent out, and that counts as success, not as a refusal. With
    // no preferred tree, a null is passed for it.
    if (CvDPNSrvCompareLodeObjectNames(accessor_, psmTree_ != nullptr ? &preferredTree : nullptr,
                                       &preferred, &listed) == -1) {
      return kNVOk;
    }
  }
  OwnedText manager = ToLocal(accessor_, managerName);
  OwnedText tree = ToLocal(accessor_, managerTree);
  if (!manager || !tree) return kNVRefused;

  // An agent of the same name under another manager or tree is a different row. A reused row keeps
  // the address and the reference it had; the entry's addresses are then not looked at.
  int previous = ReusableRow(Joined({label.get(), manager.get(), tree.get()}, 'A'), false);
  if (previous >= 0) return Reuse(previous);

  if (entry->addressCount == 0 || entry->addresses == nullptr) return kNVRefused;
  // All families the agent offers are gathered, while the address kept is the first one this
  // workstation has a transport for. With an IP address first, an IPX one second and only IPX
  // available, families gets both bits and the second address is used. An agent with no such
  // address is not listed.
  uint32_t families = 0;
  const CvDPNetAddress* usable = nullptr;
  uint32_t transports = TheModuleState().transportFlags;
  for (uint32_t i = 0; i < entry->addressCount; ++i) {
    uint32_t family = FamilyOf(entry->addresses[i].type);
    families |= family;
    if (usable == nullptr && (family & transports) != 0) usable = &entry->addresses[i];
  }
  if (usable == nullptr) return kNVRefused;

  ItemInfo* item = NewItemInfo(kItemAgentPrinter);
  if (item == nullptr) return kNVNoMemory;
  SetViewerImages(item);
  item->printer.families = families;
  item->printer.nameKind = kNameKindAddress;
  CopyAddress(&item->printer.nameOrAddr.addr, usable);
  if (SetItemText(item, kSlotLabel, label.get()) != 0 ||
      SetItemText(item, kSlotManager, manager.get()) != 0 ||
      SetItemText(item, kSlotManagerTree, tree.get()) != 0) {
    ReportNoMemory();
    ReleaseItem(item);
    return kNVNoMemory;
  }
  if (CvDPPrtCreateRefBasedOnAddr(accessor_, &item->printer.nameOrAddr.addr.address,
                                  &entry->name, &item->ref) != 0) {
    ReleaseItem(item);
    return kNVRefused;
  }
  item->printer.state = kPrinterStateNormal;
  // The status is not asked for here, as RedrawPrinters reads it for agent rows once the listing
  // is done.
  if (AddProgNotification(item, item->ref) != 0) item->printer.state = kPrinterStateNoNotify;
  return InsertItem(item);
}

int NViewer::AddGlobalPrinter(const CvDPPrtGlobalListItem* entry) {
  if (entry == nullptr || items_ == nullptr) return kNVWrongKind;
  // Decides the key, the name stored in the item and the way the reference is made; the three have
  // to agree, because GetPrinterRef later goes by the stored name kind.
  bool byName = entry->nameKind == kCvDPNameKindDirectory;
  int previous =
      ReusableRow(byName ? DirectoryKey(entry->id.fqn.record) : AddressKey(entry->id.address.address), true);
  if (previous >= 0) return Reuse(previous);

  ItemInfo* item = NewItemInfo(kItemGlobalPrinter);
  if (item == nullptr) return kNVNoMemory;
  SetViewerImages(item);
  item->printer.state = kPrinterStateNormal;
  OwnedText name = ToLocal(accessor_, entry->name);
  OwnedText location = ToLocal(accessor_, entry->location);
  OwnedText description = ToLocal(accessor_, entry->description);
  if (SetItemText(item, kSlotLabel, name ? name.get() : "") != 0 ||
      SetItemText(item, kSlotText2, location ? location.get() : "") != 0 ||
      SetItemText(item, kSlotText1, description ? description.get() : "") != 0) {
    ReportNoMemory();
    ReleaseItem(item);
    return kNVNoMemory;
  }

  if (byName) {
    item->printer.nameKind = kNameKindDirectory;
    CopyFQN(&item->printer.nameOrAddr.fqn, &entry->id.fqn);
    // A directory printer is listed even without a reference; GetPrinterRef tries to make it when
    // it is first needed. An address printer whose reference cannot be made is dropped, further
    // down.
    if (CvDPPrtCreateRefBasedOnFQN(accessor_, &item->printer.nameOrAddr.fqn.record, &item->ref) != 0) {
      item->ref = nullptr;
    }
    ReadDirectoryFamilies(item);
  } else {
    item->printer.nameKind = kNameKindAddress;
    CopyAddress(&item->printer.nameOrAddr.addr, &entry->id.address.address);
    item->printer.families |= FamilyOf(entry->id.address.address.type);
    CvDPText label = TextRecord(entry->name);
    if (CvDPPrtCreateRefBasedOnAddr(accessor_, &item->printer.nameOrAddr.addr.address, &label,
                                    &item->ref) != 0) {
      ReleaseItem(item);
      return kNVRefused;
    }
  }
  // Without a reference there is nothing to ask, so the row keeps the normal state, has no manager
  // texts set here and is not grayed.
  if (item->ref != nullptr) GetStatus(accessor_, item);

  unsigned short* manager = nullptr;
  unsigned short* managerTree = nullptr;
  if (item->ref != nullptr && GetPSMName(item->ref, &manager, &managerTree) == 0) {
    OwnedText localManager = ToLocal(accessor_, reinterpret_cast<char16_t*>(manager));
    OwnedText localTree = ToLocal(accessor_, reinterpret_cast<char16_t*>(managerTree));
    if (localManager) SetItemText(item, kSlotManager, localManager.get());
    if (localTree) SetItemText(item, kSlotManagerTree, localTree.get());
    if (psmName_ != nullptr && !WideEqual(reinterpret_cast<char16_t*>(manager), psmName_)) {
      item->gray = 1;
    }
  }
  MyFree(manager);
  MyFree(managerTree);
  // No notification profile is registered for this kind, neither here nor in Reuse; its state
  // comes from GetStatus, here and at each redraw.
  return InsertItem(item);
}

// Adds to the item's families the bits of the network addresses found in the directory. It reports
// no failure: when a step does not succeed, the families stay as they were.
void NViewer::ReadDirectoryFamilies(ItemInfo* item) {
  const char16_t* name = item->printer.nameOrAddr.fqn.record.name;
  if (name == nullptr) return;
  CvDPText text = TextRecord(name);
  CvDPRef_T object = nullptr;
  CvDPOSRef_T oids = nullptr;
  CvDPASRef_T set = nullptr;
  const CvDPOid* address = CvDPAttrTableOid(accessor_, kCvDPAttrNetworkAddress);
  const CvDPOid* values = CvDPAttrTableOid(accessor_, kCvDPAttrDirectoryAddresses);
  // Each step runs only if the ones before it succeeded, and what was created is released at the
  // end whichever step stopped the chain. Without the second attribute id the set may not be
  // walked, as it is the one the values are looked up by.
  if (CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &text, &object) == 0 &&
      CvDPOSCreateRef(accessor_, 2, &oids) == 0 && address != nullptr &&
      CvDPOSAddOid(accessor_, oids, address) == 0 &&
      (values == nullptr || CvDPOSAddOid(accessor_, oids, values) == 0) &&
      CvDPNSrvObjGetAttributeSet(accessor_, object, oids, &set) == 0 && values != nullptr) {
    CvDPASAVPStruct avp{};
    if (CvDPASSetAVPByAttributeId(accessor_, set, values, &avp) == 0) {
      // The walk ends at a null value, at an empty one, or when the next value cannot be fetched.
      // Values of other types are passed over, not treated as an end.
      while (avp.value != nullptr && avp.value->type != kCvDPTypeEmpty) {
        if (avp.value->type == kCvDPTypeNetAddress) {
          item->printer.families |= FamilyOf(avp.value->netAddress.type);
        }
        if (CvDPASNextAttrValue(accessor_, set, &avp) != 0) break;
      }
    }
  }
  if (set != nullptr) CvDPASReleaseRef(accessor_, &set);
  if (oids != nullptr) CvDPOSReleaseRef(accessor_, &oids);
  if (object != nullptr) CvDPNSrvReleaseRef(accessor_, &object);
}

// ---- status and manager ----

int NViewer::GetStatus(AccessorRef_T accessor, ItemInfo* item) {
  // Returns 0, the service's own status when the question fails, or -1 when there is nothing to
  // ask or the status text could not be stored. In that last case the new state has been set all
  // the same.
  if (item == nullptr || item->kind == kItemJob || item->ref == nullptr) return -1;
  CvDPASRef_T set = nullptr;
  CvDPStatus status = CvDPPrtGetStatus(accessor, item->ref, &set);
  if (status != 0) return status;
  CvDPASAVPStruct avp{};
  int32_t state = item->printer.state;
  if (const CvDPAttributeValue* level = FirstAttrValue(accessor, set, kCvDPAttrPrinterStateLevel, &avp)) {
    // Only levels 2 and 3 have a meaning of their own here; any other number becomes the normal
    // state. With no level at all, the state the item already had is carried on.
    state = level->number == 3 ? 3 : level->number == 2 ? 2 : kPrinterStateNormal;
  }
  if (const CvDPAttributeValue* flag = FirstAttrValue(accessor, set, kCvDPAttrPrinterStateFlag, &avp)) {
    // A flag of 0 turns the state into 2 unless the level already made it 3: level 1 with flag 0
    // gives 2, level 3 with flag 0 stays 3. A nonzero flag changes nothing.
    if (flag->number == 0 && state != 3) state = 2;
  }
  item->printer.state = state;
  int result = 0;
  const CvDPAttributeValue* text = FirstAttrValue(accessor, set, kCvDPAttrPrinterStateText, &avp);
  if (text != nullptr && text->type == kCvDPTypeOid && !ReplaceOid(&item->printer.statusRef, text->oid.oid)) {
    result = -1;
  }
  // The values found above belong to the set, so it is released only after the text's id has been
  // copied into the item.
  CvDPASReleaseRef(accessor, &set);
  return result;
}

int NViewer::GetConnectStatus(int row) {
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) return -1;
  void* ref = nullptr;
  // GetPrinterRef is called for its effect on item->ref, with the position of the item found and
  // not the row passed in, so both calls speak of the same item.
  if (item->ref == nullptr && GetPrinterRef(&ref, FindPositionBasedOnItemInfo(item)) != 0) return -1;
  TreeNameScope tree(accessor_, TreeNameRestore::kKeep);  // stays set for the caller
  CvDPNSrvFQNBuffer fqn{};
  if (CvDPPrtGetFQN(accessor_, item->ref, &fqn.record, sizeof(fqn)) == 0) tree.Set(fqn.record.secondPart);
  return GetStatus(accessor_, item);
}

// Reads the printer's manager, and for a two-part name its tree as well, into texts the caller
// must free. The outputs must be null or earlier texts on entry: on success the old ones are freed
// and replaced, on failure they are left untouched.
int NViewer::GetPSMName(void* printer, unsigned short** name, unsigned short** tree) {
  if (printer == nullptr || name == nullptr || tree == nullptr) return -1;
  auto ref = static_cast<CvDPRef_T>(printer);
  const CvDPOid* managerOid = CvDPAttrTableOid(accessor_, kCvDPAttrManagerName);
  CvDPOSRef_T oids = nullptr;
  if (managerOid == nullptr || CvDPOSCreateRef(accessor_, 1, &oids) != 0) return -1;
  CvDPOSAddOid(accessor_, oids, managerOid);
  uint8_t flags = 0;
  CvDPPrtGetRefType(accessor_, ref, &flags);

  CvDPASRef_T set = nullptr;
  bool directoryFailed = false;
  // Unless the reference is flagged for agent attributes, the directory object of the printer is
  // asked first. The printer itself is asked when that flag is set, or when it is an installed
  // printer and the directory failed with kCvDPErrDirectoryRead; other directory failures end in
  // -1.
  if ((flags & kCvDPRefTypeAgentAttrs) == 0) {
    CvDPNSrvFQNBuffer fqn{};
    CvDPRef_T object = nullptr;
    CvDPText text{};
    bool read = CvDPPrtGetFQN(accessor_, ref, &fqn.record, kPsmFqnBufferBytes) == 0;
    if (read) {
      text = TextRecord(fqn.record.name);
      read = CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &text, &object) == 0 &&
             CvDPNSrvObjGetAttributeSet(accessor_, object, oids, &set) == 0;
    }
    // The error word is read before the release below, since a further service call on the same
    // accessor could change it.
    directoryFailed = !read && accessor_->errorWord == kCvDPErrDirectoryRead;
    if (object != nullptr) CvDPNSrvReleaseRef(accessor_, &object);
  }
  if (set == nullptr && ((flags & kCvDPRefTypeAgentAttrs) != 0 ||
                         ((flags & kCvDPRefTypeInstalled) != 0 && directoryFailed))) {
    if (CvDPPrtGetAttributeSet(accessor_, ref, oids, &set) != 0) set = nullptr;
  }
  CvDPOSReleaseRef(accessor_, &oids);
  if (set == nullptr) return -1;

  int result = -1;
  CvDPASAVPStruct avp{};
  const CvDPAttributeValue* value = FirstAttrValue(accessor_, set, kCvDPAttrManagerName, &avp);
  if (value != nullptr && value->type == kCvDPTypeQualifiedName) {
    const CvDPQualifiedName& qn = value->qualifiedName;
    // Copies at most max characters and adds the zero itself: a name of 70 characters with a max
    // of 64 gives 64 characters in a block of 65. A null text gives an empty string, so a null
    // result means that memory ran out.
    auto copyCut = [](const CvDPText& t, size_t max) -> char16_t* {
      size_t n = t.text == nullptr ? 0 : WideLength(t.text);
      if (n > max) n = max;
      auto* out = static_cast<char16_t*>(HeyMallocChecked((n + 1) * sizeof(char16_t)));
      if (out == nullptr) return nullptr;
      if (n > 0) std::memcpy(out, t.text, n * sizeof(char16_t));
      out[n] = 0;
      return out;
    };
    char16_t* outName = nullptr;
    char16_t* outTree = nullptr;
    // Kind 1 has a name only, and the tree comes back as null, which callers have to expect. Any
    // other kind than 1 or 2 leaves both null and ends as a failure.
    if (qn.kind == 1) {
      outName = copyCut(qn.first, kCvDSMaxDNBuffer);
    } else if (qn.kind == 2) {
      outName = copyCut(qn.first, 64);
      outTree = copyCut(qn.second, 65);
    }
    if (outName != nullptr && (qn.kind == 1 || outTree != nullptr)) {
      // The old texts go only once the new ones are complete, so a failure half way costs the
      // caller nothing.
      MyFree(*name);
      MyFree(*tree);
      *name = reinterpret_cast<unsigned short*>(outName);
      *tree = reinterpret_cast<unsigned short*>(outTree);
      result = 0;
    } else {
      MyFree(outName);
      MyFree(outTree);
    }
  }
  CvDPASReleaseRef(accessor_, &set);
  return result;
}

// Makes this printer's manager the preferred one. The new texts are read into locals first, so a
// failure keeps the earlier preference; on success the viewer owns them. No row is changed here,
// as the preference is consulted when printers are added.
int NViewer::SetPSMName(void* printer) {
  unsigned short* name = nullptr;
  unsigned short* tree = nullptr;
  if (GetPSMName(printer, &name, &tree) != 0) return -1;
  MyFree(psmName_);
  MyFree(psmTree_);
  psmName_ = reinterpret_cast<char16_t*>(name);
  psmTree_ = reinterpret_cast<char16_t*>(tree);
  return 0;
}

void NViewer::SetTreeFilter(const char* filter) {
  // The local and the 16-bit form are both made before either old one is freed, so the two stay in
  // step and a failure keeps the previous filter. The agent listing uses the 16-bit form, so a new
  // filter shows at the next relist.
  OwnedWide wide = ToWide(accessor_, filter);
  char* copy = nullptr;
  if (filter != nullptr) {
    copy = static_cast<char*>(HeyMallocChecked(std::strlen(filter) + 1));
    if (copy == nullptr || !wide) {
      MyFree(copy);
      return;
    }
    std::memcpy(copy, filter, std::strlen(filter) + 1);
  }
  MyFree(treeFilter_);
  MyFree(treeFilter16_);
  treeFilter_ = copy;
  treeFilter16_ = wide.release();
}

// ---- row questions ----

int NViewer::IsItemGray(int row) {
  ItemInfo* item = GetItemInfoPtr(row);
  return item == nullptr ? 0 : item->gray;
}

// Gives the row's reference, making it first if the item has none. It stays the item's own, so a
// caller must not release it. A null ref is allowed and only makes sure the reference exists.
int NViewer::GetPrinterRef(void** ref, int row) {
  if (!setupOk_ || itemType_ == NVJobs) return kNVWrongKind;
  ItemInfo* item = GetItemInfoPtr(row < 0 ? -1 : row);
  if (item == nullptr || item->kind == kItemJob) return kNVNoRow;
  if (item->ref == nullptr) {
    CvDPStatus status = -1;
    if (item->kind == kItemLocalPrinter) {
      // The reference is made from what the item stores: the registered name, the directory name,
      // or the address with the label. If the registered name cannot be converted, the status
      // stays -1 and the call is refused.
      OwnedWide name = ToWide(accessor_, GetItemText(item, kSlotRegName));
      CvDPText text = TextRecord(name.get());
      if (name) status = CvDPPrtCreateRefBasedOnRegName(accessor_, &text, &item->ref);
    } else if (item->printer.nameKind == kNameKindDirectory) {
      status = CvDPPrtCreateRefBasedOnFQN(accessor_, &item->printer.nameOrAddr.fqn.record, &item->ref);
    } else {
      OwnedWide label = ToWide(accessor_, GetItemText(item, kSlotLabel));
      CvDPText text = TextRecord(label.get());
      status = CvDPPrtCreateRefBasedOnAddr(accessor_, &item->printer.nameOrAddr.addr.address,
                                           &text, &item->ref);
    }
    if (status != 0) {
      // Cleared so that the next call tries again and does not take a half-made reference for a
      // good one.
      item->ref = nullptr;
      return kNVRefused;
    }
  }
  if (ref != nullptr) *ref = item->ref;
  return kNVOk;
}

int NViewer::GetPrinterLabel(char* buffer, int row, int size) {
  if (!setupOk_ || itemType_ != NVInstalled) return kNVWrongKind;
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr || buffer == nullptr || size <= 0) return kNVNoRow;
  const char* name = GetItemText(item, kSlotRegName);
  if (name == nullptr) name = "";
  // One byte is kept for the closing zero: with a size of 5, "Laser1" is returned as "Lase". The
  // size was checked to be above zero, so the subtraction cannot wrap.
  size_t n = std::min(std::strlen(name), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  return kNVOk;
}

int NViewer::GetPrinterFQN(CvDPNSrvFQNBuffer* out, int row) {
  if (!setupOk_ || itemType_ == NVJobs) return kNVWrongKind;
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr || out == nullptr) return kNVNoRow;
  if (item->printer.nameKind != kNameKindDirectory) return kNVNoDirectoryName;
  CopyFQN(out, &item->printer.nameOrAddr.fqn);
  return kNVOk;
}

int NViewer::GetPrinterAddr(CvDPNetAddress** out, int row) {
  if (!setupOk_ || itemType_ != NVAgents) return kNVWrongKind;
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr || out == nullptr) return kNVNoRow;
  *out = &item->printer.nameOrAddr.addr.address;
  return kNVOk;
}

// Returns kNVOk when the row is the default printer. Any other outcome past the row check gives
// kNVWrongKind, whether another printer is the default or the default could not be read. The
// printers are compared by registered name, since the two references are separate objects.
int NViewer::IsDefaultSelected(int row) {
  if (!setupOk_ || itemType_ != NVInstalled) return kNVWrongKind;
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) return kNVNoRow;
  CvDPRef_T defaultPrinter = nullptr;
  int result = kNVWrongKind;
  if (CvDPPrtGetDefaultPrinter(accessor_, &defaultPrinter) == 0) {
    char16_t name[kRegNameBufferBytes / sizeof(char16_t)] = {};
    if (CvDPPrtGetRegName(accessor_, defaultPrinter, name, kRegNameBufferBytes) == 0) {
      name[std::size(name) - 1] = 0;
      OwnedText local = ToLocal(accessor_, name);
      if (local && HeyStrCmpI(nullptr, local.get(), GetItemText(item, kSlotRegName)) == 0) {
        result = kNVOk;
      }
    }
  }
  if (defaultPrinter != nullptr) CvDPPrtReleaseRef(accessor_, &defaultPrinter);
  return result;
}

// ---- drawing ----

void NViewer::DrawPrinterRow(int row, ItemInfo* item) {
  // Fills cells 1 to 5 only; cell 0 holds the bitmap that SetPrinterImages has set. The table must
  // exist, which RedrawPrinters checks before calling.
  NClubText look = item->gray != 0 ? NClubText::kGray : NClubText::kNormal;
  std::string status = stateTexts_.Text(accessor_, item->printer.statusRef);
  // Only an installed printer gets the "no status" text; for the other kinds an empty status
  // leaves the cell empty.
  if (status.empty() && item->kind == kItemLocalPrinter) status = ViewerString(kStrNoStatus);
  std::string last;
  if (item->kind == kItemAgentPrinter) {
    const CvDPNetAddress& address = item->printer.nameOrAddr.addr.address;
    // When the formatter returns a negative result, or the address is of another type, the last
    // column stays empty.
    char text[kHeyAddressTextSize] = {};
    if (address.type == 0 && HeyFormatIpxAddress(address.bytes, address.length, text, sizeof(text)) >= 0) {
      last = std::string(text) + " (IPX)";
    } else if (address.type == 1 &&
               HeyFormatIpAddress(address.bytes, address.length, text, sizeof(text)) >= 0) {
      last = text;
    }
  } else if (item->printer.nameKind == kNameKindDirectory) {
    OwnedText name = ToLocal(accessor_, item->printer.nameOrAddr.fqn.record.name);
    if (name) last = name.get();
  } else {
    last = ViewerString(kStrNoDirectoryName);
  }
  table_->SetCellText(row, 1, GetItemText(item, kSlotLabel), look);
  table_->SetCellText(row, 2, status.c_str(), look);
  table_->SetCellText(row, 3, GetItemText(item, kSlotText1), look);
  table_->SetCellText(row, 4, GetItemText(item, kSlotText2), look);
  table_->SetCellText(row, 5, last.c_str(), look);
}

void NViewer::RedrawPrinters() {
  if (table_ != nullptr) table_->SuspendDrawing();
  // Row numbers change with a relist, so the default row is found afresh from the items' flags; -1
  // means that none of the rows is the default.
  defaultRow_ = -1;
  // The row advances only at the end of the body: after a dropped row the next item moves into the
  // same position, and stepping on would skip it.
  for (int row = 0; row < items_->Count();) {
    ItemInfo* item = items_->At(row);
    // Installed printers are left out, as their status was read when they were added or registered
    // again.
    if (item->kind == kItemAgentPrinter || item->kind == kItemGlobalPrinter) GetStatus(accessor_, item);
    // Added before the images are set, because SetPrinterImages writes to the last row of the
    // table.
    if (table_ != nullptr) table_->AddRow();
    if (!SetPrinterImages(item)) {
      // A row the icon view cannot take is dropped like one that cannot be listed, so that
      // the views and the rows stay in step; listing again brings it back.
      if (table_ != nullptr) table_->DeleteRow(table_->GetRowCount() - 1);
      ReleaseItem(items_->Detach(row));
      continue;
    }
    if (item->isDefault != 0) defaultRow_ = row;
    if (table_ != nullptr) DrawPrinterRow(row, item);
    ++row;
  }
  if (table_ != nullptr) table_->ResumeDrawing();
  if (items_->Count() > 0) SelectItem(0);
  // Sent even when the list is empty, so the parent also learns that nothing is selected any more.
  SendParent(kNVMsgSelChange, 0, 0);
}

// A status of 1 with kCvDPErrShortListChanged means the sync worked and altered the list, so the
// change is broadcast and 0 is returned. Any other status goes back as it is, including 1 with a
// different error word.
int SyncShortList(AccessorRef_T accessor) {
  CvDPStatus status = CvDPPrtSyncInstalledPrinters(accessor, 0);
  if (status == 1 && accessor != nullptr && accessor->errorWord == kCvDPErrShortListChanged) {
    BroadcastSettingsChange("windows");
    return 0;
  }
  return status;
}
