/*
 * Brings the module state up and takes it down again. Start-up first starts the administration
 * library, then finds the resource module and help files through one shared path buffer, and only
 * then loads bitmaps and texts, which come from the resource module. A start-up that cannot go on
 * leaves through RefuseLoad; a finished one is undone by VeskModuleShutDown, and both use
 * ReleaseState. The started flag tells a later start-up or shutdown whether there is anything to
 * undo.
 */
#include "module/ModuleStartUp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "admin/CvAdmin.h"
#include "module/ModuleState.h"
#include "module/TransportProbe.h"
#include "owl/Bitmap.h"
#include "owl/Module.h"
#include "owl/WindowApi.h"
#include "win/Broadcast.h"
#include "win/GlobalMemory.h"
#include "win/MessageBox.h"

namespace {

constexpr const char* kProductCaption = "Corvane Distributed Print Services";

// Strings of the transport texts.
constexpr uint32_t kTransportTextNone = 4683;
// The position in this array is the bit number in the index of a composed text.
constexpr uint32_t kTransportTextBits[3] = {4680, 4681, 4682};
constexpr uint32_t kTransportTextJoin = 4684;
constexpr int kTransportTextLength = 64;

// Copies `text` after what `out` holds, never past `size` bytes in all.
void Append(char* out, size_t size, const char* text) {
  size_t used = std::strlen(out);
  if (used + 1 >= size) return;
  // One byte is kept for the terminator: with size 10 and 6 characters held, room is 3, so "wxyz"
  // is cut to "wxy".
  size_t room = size - used - 1;
  size_t count = std::min(std::strlen(text), room);
  std::memcpy(out + used, text, count);
  out[used + count] = '\0';
}

// Index 0 is "none"; any other index joins the texts of its bits in bit order.
void ComposeTransportTexts(const TModule& module, ModuleState& state) {
  char none[kTransportTextLength + 1];
  char bits[3][kTransportTextLength + 1];
  char join[kTransportTextLength + 1];
  module.LoadString(kTransportTextNone, none, sizeof none);
  for (int bit = 0; bit < 3; ++bit) module.LoadString(kTransportTextBits[bit], bits[bit], sizeof bits[bit]);
  module.LoadString(kTransportTextJoin, join, sizeof join);
  for (int index = 0; index < kComposedTextCount; ++index) {
    char* text = state.composedTexts[index];
    text[0] = '\0';
    if (index == 0) {
      Append(text, kComposedTextSize, none);
      continue;
    }
    bool first = true;
    for (int bit = 0; bit < 3; ++bit) {
      // Index 5 has bits 0 and 2 set, so it becomes text 4680, the joining text 4684 and text
      // 4682.
      if ((index & (1 << bit)) == 0) continue;
      if (!first) Append(text, kComposedTextSize, join);
      Append(text, kComposedTextSize, bits[bit]);
      first = false;
    }
  }
}

// The path of `fileName` in its language-specific directory, followed by the help window
// suffix; stays empty when the file is not found or the path does not fit. The directory
// goes to `directory` when given.
void FindHelpFile(const char* fileName, char* path, char* buffer, char* directory) {
  path[0] = '\0';
  // On success the buffer holds the directory only; the file name is added below.
  if (CvAGetNLSFilePath(fileName, buffer, kModulePathSize) != 0) return;
  int written =
      std::snprintf(path, kModulePathSize, "%s/%s%s", buffer, fileName, kHelpWindowSuffix);
  // snprintf returns the length it needed, so a value of kModulePathSize or more means the path
  // was cut. A cut path would name another file, so it is dropped.
  if (written < 0 || written >= kModulePathSize) {
    path[0] = '\0';
    return;
  }
  if (directory != nullptr) std::snprintf(directory, kModulePathSize, "%s", buffer);
}

void LoadClassBitmaps(const TModule& module, ModuleState& state) {
  state.aliasPrinterBitmap = module.LoadBitmap("ALIAS_PRINTER");
  state.roPrinterBitmap = module.LoadBitmap("RO_PRINTER");
  state.realPrinterBitmap = module.LoadBitmap("REAL_PRINTER");
  // The alias and read-only pictures are shared by the three classes. A class is registered only
  // when its three pictures are all there; a missing one skips the class but does not stop
  // start-up.
  HBITMAP alias = state.aliasPrinterBitmap;
  HBITMAP readOnly = state.roPrinterBitmap;
  if (alias && readOnly && state.realPrinterBitmap)
    CvAAddClassData("Vesk Printer", "Vesk Printer", state.realPrinterBitmap, alias, readOnly);
  state.realBrokerBitmap = module.LoadBitmap("REAL_BROKER");
  if (alias && readOnly && state.realBrokerBitmap)
    CvAAddClassData("Vesk Broker", "Vesk Broker", state.realBrokerBitmap, alias, readOnly);
  state.realVesmBitmap = module.LoadBitmap("REAL_VESM");
  if (alias && readOnly && state.realVesmBitmap)
    CvAAddClassData("Vesk Manager", "Vesk Manager", state.realVesmBitmap, alias, readOnly);
}

void DeleteBitmap(HBITMAP& bitmap) {
  if (bitmap != nullptr) DeleteObject(bitmap);
  // Cleared through the reference, so a second release finds null and does nothing.
  bitmap = nullptr;
}

// Everything start-up set, back to the state before it (the hook instance stays: a host
// may hand it in before start-up).
void ReleaseState(ModuleState& state) {
  delete state.resourceModule;
  state.resourceModule = nullptr;
  DeleteBitmap(state.aliasPrinterBitmap);
  DeleteBitmap(state.roPrinterBitmap);
  DeleteBitmap(state.realPrinterBitmap);
  DeleteBitmap(state.realBrokerBitmap);
  DeleteBitmap(state.realVesmBitmap);
  state.nlsDirectory[0] = '\0';
  state.adminHelpPath[0] = '\0';
  state.userHelpPath[0] = '\0';
  state.migrationHelpPath[0] = '\0';
  for (auto& text : state.composedTexts) text[0] = '\0';
  state.transportFlags = 0;
  state.osCode = kOsUnknown;
  state.started = false;
}

// A load that is refused gets no detach call, so a failed start-up undoes its own
// administration-library start-up.
int RefuseLoad(ModuleState& state, HGLOBAL buffer, const char* text, const char* caption) {
  // The block is null when the allocation itself failed. Otherwise it is still owned by start-up,
  // which returns straight after this call.
  if (buffer != nullptr) GlobalFree(buffer);
  ReleaseState(state);
  CvACommonShutDown();
  MessageBox(nullptr, text, caption, MB_OK);
  return 0;
}

}  // namespace

int VeskModuleStartUp(HINSTANCE instance) {
  ModuleState& state = TheModuleState();
  // Releases what the earlier run holds before the fields below are overwritten; otherwise its
  // resource module and bitmaps would leak.
  if (state.started) VeskModuleShutDown();
  state.ownInstance = instance;
  CvACommonStartUp();

  HGLOBAL block = GlobalAlloc(GMEM_FIXED, kModulePathSize);
  char* buffer = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (buffer == nullptr) return RefuseLoad(state, block, "Out of memory.", "Error");

  if (CvAGetNLSFilePath(kResourceModuleName, buffer, kModulePathSize) == 0) {
    std::string path = std::string(buffer) + "/" + kResourceModuleName;
    state.resourceModule = new TModule(path.c_str());
    // A module that was found but does not open is reduced to null, so the one check below covers
    // both failures.
    if (!state.resourceModule->IsLoaded()) {
      delete state.resourceModule;
      state.resourceModule = nullptr;
    }
  }
  if (state.resourceModule == nullptr)
    return RefuseLoad(state, block, "Could Not load resources.", kProductCaption);

  // Only this lookup fills nlsDirectory, so it stays empty when the administrator help file is not
  // found. Each lookup overwrites the buffer, and the results are copied into the state, which is
  // why the block can be freed afterwards.
  FindHelpFile(kAdminHelpName, state.adminHelpPath, buffer, state.nlsDirectory);
  FindHelpFile(kUserHelpName, state.userHelpPath, buffer, nullptr);
  FindHelpFile(kMigrationHelpName, state.migrationHelpPath, buffer, nullptr);
  GlobalUnlock(block);
  GlobalFree(block);

  LoadClassBitmaps(*state.resourceModule, state);
  ComposeTransportTexts(*state.resourceModule, state);
  state.transportFlags = ProbeTransports();
  state.osCode = RecordOperatingSystem();
  // Settings-changed broadcasts reach the windows of the window library from now on.
  SetBroadcastDeliverer([](UINT message, WPARAM wParam, LPARAM lParam) {
    BroadcastToTopLevel(message, wParam, lParam);
  });
  // Set last, since a refused start-up has already cleaned up and must not be shut down again.
  state.started = true;
  return 1;
}

void VeskModuleShutDown() {
  ModuleState& state = TheModuleState();
  if (!state.started) return;
  // Broadcast delivery is detached before anything else is torn down.
  SetBroadcastDeliverer({});
  // The administration library was given the class bitmaps, so it is stopped before ReleaseState
  // deletes them.
  CvACommonShutDown();
  ReleaseState(state);
}

BOOL VeskLibMain(HINSTANCE instance, DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: return VeskModuleStartUp(instance);
    case DLL_PROCESS_DETACH: VeskModuleShutDown(); return TRUE;
    default: return TRUE;
  }
}

HINSTANCE SetHInstance(HINSTANCE instance) {
  // Needs no start-up: the state object is created on first use, and ReleaseState leaves this
  // field alone.
  TheModuleState().hookInstance = instance;
  return instance;
}
