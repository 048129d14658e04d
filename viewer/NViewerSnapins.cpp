// Extension modules in the viewer: attaching one to a printer row or to the job view, the
// menu commands and configuration procedures they add, and calling them.
#include <cstdlib>
#include <cstring>
#include <new>

#include "module/ExtensionLoading.h"
#include "owl/Icon.h"
#include "viewer/NViewer.h"

// Binds an extension module to a printer row or to the job view and handles what the module then
// registers. Setup looks for a module that accepts the object, stores module and handle on the row
// or viewer, then sends the module a fixed series of messages, from attach to set-up done. The
// module calls back through SnapinCallback, which uses the viewer pointer passed at attach to
// reach the menu and configuration setup. Menu entries hang off the row, where the last two
// methods look them up by id. Setup returns 0 on success and -1 on refusal.
int NViewer::SetupSnapinDll(ItemInfo* item, long kind) {
  if (!setupOk_) return -1;
  const bool row = kind == kSnapinKindPrinterRow;
  if (row && (item == nullptr || item->kind == kItemJob)) return -1;
  CvDPRef_T object = row ? item->ref : printer_;
  if (object == nullptr) return -1;
  const intptr_t argument = row ? kSnapinKindPrinterRow : kSnapinKindJobView;

  // A module already loaded is asked first, so one module serves all its printers.
  SnapinModuleEntry* chosen = nullptr;
  uint32_t handle = 0;
  for (SnapinModuleEntry* e = modules_; e != nullptr && chosen == nullptr; e = e->next) {
    // Local copies are passed by address, so a call that writes to them cannot change the list
    // entry.
    VeskUserSnapinProc_T proc = e->proc;
    HMODULE module = static_cast<HMODULE>(e->module);
    if (GetUserSnapin(accessor_, object, &proc, &module, nullptr, 0, argument, &handle) == 0) {
      chosen = e;
    }
  }
  if (chosen == nullptr) {
    VeskUserSnapinProc_T proc = nullptr;
    HMODULE module = nullptr;
    char name[260] = "";
    if (GetUserSnapin(accessor_, object, &proc, &module, name, sizeof name, argument,
                      &handle) != 0) {
      return -1;
    }
    // The current list head becomes the new entry's next pointer, so storing the entry in modules_
    // completes the insertion at the front.
    chosen = new (std::nothrow) SnapinModuleEntry{modules_, module, proc};
    if (chosen == nullptr) {
      FreeLibrary(module);
      return -1;
    }
    modules_ = chosen;
  }

  VeskUserSnapinProc_T proc = chosen->proc;
  if (row) {
    // Stored before the first message, because the module may call back while handling one, and
    // SetupCustomConfig checks jobExtension_ and jobExtHandle_ in the job view.
    item->extension = chosen;
    item->extensionHandle = handle;
  } else {
    jobExtension_ = chosen;
    jobExtHandle_ = handle;
  }
  proc(handle, kSnapinAttach, reinterpret_cast<intptr_t>(&NViewer::SnapinCallback),
       reinterpret_cast<intptr_t>(this), 0);
  proc(handle, kSnapinRights, static_cast<intptr_t>(row ? item->rights : rights_), 0, 0);
  proc(handle, kSnapinObject, reinterpret_cast<intptr_t>(accessor_),
       reinterpret_cast<intptr_t>(object), 0);
  if (row) {
    HICON icons[2] = {nullptr, nullptr};
    proc(handle, kSnapinIcons, reinterpret_cast<intptr_t>(&icons[0]),
         reinterpret_cast<intptr_t>(&icons[1]), 0);
    // Only a pair is taken; the row then owns both.
    if (icons[0] != nullptr && icons[1] != nullptr) {
      // Icons are destroyed only if an earlier pair was taken from a module. On the first attach
      // with ownImages at 0 the old icons are merely replaced; on a second attach the first pair
      // is destroyed.
      if (item->printer.ownImages != 0) {
        DestroyIcon(item->printer.normalIcon);
        DestroyIcon(item->printer.defaultIcon);
      }
      item->printer.normalIcon = icons[0];
      item->printer.defaultIcon = icons[1];
      item->printer.ownImages = 1;
    }
    HBITMAP bitmaps[2] = {nullptr, nullptr};
    proc(handle, kSnapinBitmaps, reinterpret_cast<intptr_t>(&bitmaps[0]),
         reinterpret_cast<intptr_t>(&bitmaps[1]), 0);
    if (bitmaps[0] != nullptr && bitmaps[1] != nullptr) {
      item->printer.normalBitmap = bitmaps[0];
      item->printer.defaultBitmap = bitmaps[1];
    }
  }
  proc(handle, kSnapinSetUpDone, 0, 0, 0);
  return 0;
}

int32_t NViewer::SnapinCallback(void* viewer, uint32_t handle, uint32_t code, intptr_t first,
                                intptr_t second, const char* text) {
  auto* self = static_cast<NViewer*>(viewer);
  if (self == nullptr) return 0;
  switch (code) {
    case kSnapinAddMenu:
      return self->SetupCustomMenu(handle, reinterpret_cast<NVMenuProc>(first),
                                   static_cast<int32_t>(second), text);
    case kSnapinSetConfig:
      return self->SetupCustomConfig(handle, reinterpret_cast<NVConfigProc>(first));
    default:
      return 0;
  }
}

int NViewer::SetupCustomMenu(uint32_t handle, NVMenuProc proc, int32_t data, const char* text) {
  // Menu entries belong to a row, so a viewer showing jobs refuses them.
  if (!setupOk_ || itemType_ == NVJobs) return -1;
  ItemInfo* item = FindItemBasedOnHandle(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
  if (item == nullptr) return -1;
  // Menu entries are freed with the row (std::free).
  auto* entry = static_cast<ItemMenuEntry*>(std::calloc(1, sizeof(ItemMenuEntry)));
  if (entry == nullptr) return kNVNoMemory;
  entry->proc = proc;
  entry->data = data;
  if (text != nullptr) std::strncpy(entry->text, text, kSnapinMenuTextChars);
  // strncpy writes no terminator when the text has kSnapinMenuTextChars characters or more; longer
  // text is cut to that length.
  entry->text[kSnapinMenuTextChars] = '\0';
  // The parent window's reply becomes the entry's id, which CallMenuProc and SelectedHasMenuId
  // later compare against.
  entry->menuId = static_cast<int32_t>(SendParent(kNVMsgAddMenu, 0, reinterpret_cast<LPARAM>(entry->text)));
  entry->next = item->menus;
  item->menus = entry;
  return 0;
}

int NViewer::SetupCustomConfig(uint32_t handle, NVConfigProc proc) {
  if (!setupOk_) return -1;
  // The job view has a single configuration procedure, accepted only under the handle stored at
  // setup; a later call replaces it.
  if (itemType_ == NVJobs) {
    if (jobExtension_ == nullptr || handle != jobExtHandle_) return -1;
    jobConfigProc_ = proc;
    return 0;
  }
  ItemInfo* item = FindItemBasedOnHandle(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
  if (item == nullptr) return -1;
  item->configProc = proc;
  return 0;
}

int NViewer::CallMenuProc(HWND window, int menuId, int row) {
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) return -1;
  for (ItemMenuEntry* e = item->menus; e != nullptr; e = e->next) {
    // New entries go in at the front, so if two share an id, the newest one with a procedure runs.
    if (e->menuId == menuId && e->proc != nullptr) {
      return e->proc(window, accessor_, item->extensionHandle, e->data);
    }
  }
  return -1;
}

int NViewer::SelectedHasMenuId(int menuId) {
  ItemInfo* item = GetItemInfoPtr(-1);
  if (item == nullptr) return 0;
  for (ItemMenuEntry* e = item->menus; e != nullptr; e = e->next) {
    // Only the id counts here: an entry without a procedure still gives 1, although CallMenuProc
    // passes over it.
    if (e->menuId == menuId) return 1;
  }
  return 0;
}
