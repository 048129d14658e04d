/*
 * Fills a list box with the resources of one kind that the resource service reports, and uploads
 * the files behind the selected rows. CvDPResListResource feeds its items to AddEntry, which adds
 * a row and, except for fonts, attaches a heap record as the row's item data. RecordAt leads back
 * from a row to its record, and the selection and upload code reads the texts through it. The rows
 * own these records, so destroyResList has to run before rows are dropped; listResources calls it
 * before refilling and the class calls it on teardown.
 */
#include "install/ResourceListBox.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "dialogs/TGetAnnotationStringDialogPtr.h"
#include "dialogs/UploadState.h"
#include "module/ModuleState.h"
#include "owl/WindowApi.h"
#include "printsvc/CvDPLib.h"
#include "win/MessageBox.h"

namespace {

constexpr uint32_t kErrorTitle = 4600;
constexpr uint32_t kNoMemory = 4632;

size_t Units(const char16_t* text) {
  size_t n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

// A MyMalloc copy of a 16-bit text, up to its terminator or `maxUnits`.
char16_t* Copy16(const char16_t* text, size_t maxUnits) {
  // A null text counts as length 0 and gives a new empty text, so null comes back only when the
  // allocation fails. For "abcd" with maxUnits 3, n stops at 3, 8 bytes are allocated and the copy
  // is "abc" plus its own terminator.
  size_t n = 0;
  while (text != nullptr && n < maxUnits && text[n] != 0) ++n;
  auto* copy = static_cast<char16_t*>(HeyMallocChecked((n + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  if (n > 0) std::memcpy(copy, text, n * sizeof(char16_t));
  copy[n] = 0;
  return copy;
}

// The size of a CvDPText is in bytes, so it is halved to get the limit: a size of 10 allows at
// most 5 units. The limit keeps the scan inside the text when there is no terminator within its
// size.
char16_t* CopyText(const CvDPText& text) {
  return Copy16(text.text, text.text == nullptr ? 0 : text.size / sizeof(char16_t));
}

char* CopyLocal(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(HeyMallocChecked(n + 1));
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

// The texts go first because their pointers are read out of the record itself.
void FreeRecord(ResourceRowRecord* record) {
  if (record == nullptr) return;
  MyFree(record->textA);
  MyFree(record->textB);
  MyFree(record->textC);
  MyFree(record->localName);
  MyFree(record);
}

struct ListingContext {
  ResourceListBox* list;
};

// Adds a row (and its record) for one item of the listing.
CvDPStatus AddEntry(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                    void* item) {
  if (index >= count || item == nullptr) return 0;  // the closing call
  ResourceListBox* list = static_cast<ListingContext*>(context)->list;
  const auto& entry = *static_cast<const CvDPResListEntry*>(item);
  switch (entry.type) {
    case kCvDPResEntryFile:
    case 2:
    case kCvDPResEntryFont: {
      if (entry.name.text == nullptr) return 0;
      char* name = nullptr;
      if (HeyUnicodeToLocalN(accessor, entry.name.text,
                             static_cast<int32_t>(entry.name.size / sizeof(char16_t)), &name) != 0) {
        return 0;
      }
      const int row = list->AddString(name);
      MyFree(name);
      // A font row is finished once its string is in the list: addResources reads the font name
      // back from the row and needs no record.
      if (row < 0 || entry.type == kCvDPResEntryFont) return 0;
      auto* record = static_cast<ResourceRowRecord*>(HeyMallocChecked(sizeof(ResourceRowRecord)));
      // Without a record the row stays in the list, and code that goes through RecordAt has to
      // cope with null for it.
      if (record == nullptr) return 0;
      *record = {CopyText(entry.name), CopyText(entry.second), CopyText(entry.third), nullptr};
      // The index is used at once, because in a sorted list box a later insertion may move the
      // row; its item data moves with it.
      list->SetItemData(row, reinterpret_cast<LPARAM>(record));
      return 0;
    }
    case kCvDPResEntryDamaged:
    case kCvDPResEntryUnreadable:
      return 1;  // the listing cannot be trusted any further
    case kCvDPResEntryDriver: {
      if (entry.localName == nullptr) return 0;
      // The driver's name arrives as local text, so it is shown without conversion. A copy is also
      // kept in the record, from which GetSelResourcePrinterID builds the printer identifier's
      // name.
      const int row = list->AddString(entry.localName);
      if (row < 0) return 0;
      auto* record = static_cast<ResourceRowRecord*>(HeyMallocChecked(sizeof(ResourceRowRecord)));
      if (record == nullptr) return 0;
      *record = {CopyText(entry.first), CopyText(entry.second), CopyText(entry.third),
                 CopyLocal(entry.localName)};
      list->SetItemData(row, reinterpret_cast<LPARAM>(record));
      return 0;
    }
    default:
      return 0;
  }
}

// The base name and extension of a record's text C, as a 16-bit MyMalloc text.
char16_t* UploadName(AccessorRef_T accessor, const ResourceRowRecord& record) {
  char* local = nullptr;
  if (HeyUnicodeToLocal(accessor, record.textC, &local) != 0) return nullptr;
  // filename() drops the folders by the separators the running platform knows, and the search
  // below cuts at any backslash that is left, so "C:\drv\a.inf" becomes "a.inf" either way.
  std::string name = std::filesystem::path(local).filename().string();
  MyFree(local);
  // A workstation path may use either separator.
  if (const size_t cut = name.find_last_of('\\'); cut != std::string::npos) name.erase(0, cut + 1);
  char16_t* text = nullptr;
  if (HeyLocalToUnicode(accessor, &text, name.c_str(), kHeyConvertAsIs) != 0) return nullptr;
  return text;
}

// Borrows the text instead of copying it, so the text must outlive the use of the result. The size
// is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
CvDPText TextRecord(char16_t* text) {
  return CvDPText{static_cast<uint32_t>((Units(text) + 1) * sizeof(char16_t)), text};
}

}  // namespace

ResourceListBox::~ResourceListBox() { destroyResList(this); }

void ResourceListBox::CleanupWindow() {
  // Item data lives in the list box control, so the records are freed while the window still
  // exists, before the base class cleans up.
  destroyResList(this);
  HeyListBox::CleanupWindow();
}

const ResourceRowRecord* ResourceListBox::RecordAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  const LPARAM data = GetItemData(index);
  // 0 marks a row without a record and LB_ERR a failed query; neither may be used as a pointer.
  return data == 0 || data == LB_ERR ? nullptr : reinterpret_cast<const ResourceRowRecord*>(data);
}

int ResourceListBox::ListResources(AccessorRef_T accessor, void* resourceRef,
                                   CvDPResourceListTypeEnum type, char* path, uint32_t platform) {
  const HCURSOR previous = StartWait(GetHandle());
  const int result = listResources(this, accessor, resourceRef, type, path, platform);
  EndWait(previous);
  return result;
}

int ResourceListBox::AddResources(AccessorRef_T accessor, void* resourceRef,
                                  CvDPResourceListTypeEnum type, char* path, uint32_t platform) {
  const HCURSOR previous = StartWait(GetHandle());
  const int result = addResources(this, accessor, resourceRef, type, path, platform);
  EndWait(previous);
  return result;
}

// In a multiple-selection list only the first selected row counts. The -1 for no selection can go
// straight to RecordAt, which answers null for it.
int ResourceListBox::SelectedRow() const {
  const std::vector<int> selected = GetSelIndexes();
  return selected.empty() ? -1 : selected.front();
}

void ResourceListBox::DestroyList() { destroyResList(this); }

void ResourceListBox::GetSelectedDriverInfo(CvDPResListDrvFiles2* info) {
  if (info == nullptr) return;
  *info = {};
  // Set before the record is looked up, so the platform is filled in even with no selection. The
  // previous contents of info were overwritten without being freed, so the caller must have
  // released any texts in it.
  info->platform = static_cast<uint32_t>(TheModuleState().osCode);
  const ResourceRowRecord* record = RecordAt(SelectedRow());
  if (record == nullptr) return;
  // No length limit is needed here, because Copy16 terminated the record's texts when the row was
  // added.
  info->textA = Copy16(record->textA, SIZE_MAX);
  info->textB = Copy16(record->textB, SIZE_MAX);
  info->textC = Copy16(record->textC, SIZE_MAX);
  info->localName = CopyLocal(record->localName);
}

bool ResourceListBox::GetSelResourcePrinterID(AccessorRef_T accessor, CvDPResourcePrinterId* id) {
  const ResourceRowRecord* record = RecordAt(SelectedRow());
  if (id == nullptr || record == nullptr) return false;
  char16_t* name = nullptr;
  if (HeyLocalToUnicode(accessor, &name, record->localName != nullptr ? record->localName : "",
                        kHeyConvertAsIs) != 0) {
    return false;
  }
  // Only this text is new and the caller's to free. The two below still belong to the row and
  // become invalid as soon as the list is cleared or refilled.
  id->name = TextRecord(name);
  id->first = TextRecord(record->textA);
  id->second = TextRecord(record->textB);
  return true;
}

int destroyResList(ResourceListBox* list) {
  if (list == nullptr) return 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    FreeRecord(const_cast<ResourceRowRecord*>(list->RecordAt(i)));
    // Cleared right after the free, so that RecordAt can't return a dangling pointer before
    // ClearList removes the row.
    list->SetItemData(i, 0);
  }
  list->ClearList();
  return 0;
}

int listResources(ResourceListBox* list, AccessorRef_T accessor, void* resourceRef,
                  CvDPResourceListTypeEnum type, char* path, uint32_t platform) {
  if (list == nullptr) return -1;
  destroyResList(list);
  ListingContext context{list};
  if (CvDPResListResource(accessor, static_cast<CvDPRef_T>(resourceRef), type, path, platform, AddEntry, &context) != 0) {
    return -1;
  }
  // SetSelIndex works on single-selection lists and gives LB_ERR on a multiple-selection one,
  // where SetSel has to select the first row instead.
  if (list->GetCount() > 0 && list->SetSelIndex(0) == LB_ERR) list->SetSel(0, true);
  return 0;
}

// Banners and drivers stop at the first failure, while fonts go on with the remaining rows and
// report -1 at the end. Files uploaded before a failure or a cancel are not withdrawn.
int addResources(ResourceListBox* list, AccessorRef_T accessor, void* resourceRef,
                 CvDPResourceListTypeEnum type, char* path, uint32_t platform) {
  if (list == nullptr) return -1;
  const std::vector<int> selected = list->GetSelIndexes();
  if (selected.empty()) return 0;
  switch (type) {
    case kCvDPResListBanners:
      for (int row : selected) {
        const ResourceRowRecord* record = list->RecordAt(row);
        if (record == nullptr) continue;
        char16_t* name = UploadName(accessor, *record);
        if (name == nullptr) return -1;
        CvDPResFile file{platform, TextRecord(name)};
        const CvDPStatus status = CvDPResAddResourceFile(accessor, static_cast<CvDPRef_T>(resourceRef), 1, path, &file);
        MyFree(name);
        if (status != 0) return -1;
      }
      return 0;
    case kCvDPResListFonts: {
      int result = 0;
      for (int row : selected) {
        char16_t* text = nullptr;
        if (HeyLocalToUnicode(accessor, &text, list->GetStringAt(row).c_str(), kHeyConvertAsIs) != 0) {
          result = -1;
          continue;
        }
        CvDPText name = TextRecord(text);
        if (CvDPResAddResourceFile(accessor, static_cast<CvDPRef_T>(resourceRef), 2, path, &name) != 0) result = -1;
        MyFree(text);
      }
      return result;
    }
    case kCvDPResListDrivers:
      for (int row : selected) {
        const ResourceRowRecord* record = list->RecordAt(row);
        if (record == nullptr) continue;
        char16_t* name = UploadName(accessor, *record);
        if (name == nullptr) return -1;
        // A reference, not a copy: the dialog edits this string in place, and the clear() further
        // down changes the same string.
        std::string& annotation = ResourceAnnotation();
        TGetAnnotationStringDialogPtr ask(list->GetParent(), &annotation);
        if (!ask.IsValid()) {
          MyFree(name);
          return -1;  // the dialog said so already
        }
        // The upload runs under the wait cursor, whose mouse capture would keep every click
        // from the annotation dialog: it is let go while the user answers and taken again.
        const HWND captured = TWindow::GetCapture();
        if (captured != nullptr) ::ReleaseCapture();
        const int answer = ask.Execute();
        if (captured != nullptr) ::SetCapture(captured);
        if (answer < 0) {
          MyFree(name);
          MessageERR(list->GetParent(), VeskResourceModule(), 0, kErrorTitle, kNoMemory,
                     MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr);
          return -1;
        }
        // Cancel ends the whole run, not just this row, and the 2 lets the caller tell it from a
        // failure.
        if (answer == IDCANCEL) {
          MyFree(name);
          return 2;
        }
        if (answer == TGetAnnotationStringDialogPtr::kNoAnnotation) annotation.clear();
        char16_t* note = nullptr;
        // With an empty annotation note stays null, and the upload below is then given a null
        // pointer instead of an empty text.
        if (!annotation.empty() &&
            HeyLocalToUnicode(accessor, &note, annotation.c_str(), kHeyConvertAsIs) != 0) {
          MyFree(name);
          return -1;
        }
        CvDPResDriverFile file{platform, 0, TextRecord(name)};
        CvDPText noteText = TextRecord(note);
        const CvDPStatus status = CvDPResAddResourceFile2(accessor, static_cast<CvDPRef_T>(resourceRef), 0, path, &file,
                                                          note != nullptr ? &noteText : nullptr);
        MyFree(note);
        MyFree(name);
        if (status != 0) return -1;
      }
      return 0;
    default:
      return 0;
  }
}
