/*
 * Connects to a named server, walks its volume numbers and fills a list box whose rows carry their
 * size texts as item data. SetupWindow runs the listing and selects the first row; IdlVolumes then
 * copies that row's sizes to the labels and enables OK. CanClose writes the selected row to the
 * caller's buffer. The borrowed directory context is switched to the root for the listing and set
 * back afterwards. stats_ owns the objects behind the item data, so its entries must stay while
 * rows refer to them.
 */
#include "dialogs/TSelectVolumeDialog.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "admin/CvAdmin.h"
#include "controls/HeyListBox.h"
#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSObjects.h"
#include "module/ModuleState.h"
#include "netclient/CvCCConnections.h"
#include "netclient/CvCCServers.h"
#include "owl/Button.h"
#include "owl/Static.h"
#include "win/Help.h"
#include "win/MessageBox.h"

DEFINE_RESPONSE_TABLE1(TSelectVolumeDialog, VeskTDialog)
  EV_LBN_SELCHANGE(TSelectVolumeDialog::kVolumesId, IdlVolumes),
  EV_LBN_DBLCLK(TSelectVolumeDialog::kVolumesId, IdlDBLCLK),
  EV_COMMAND(TSelectVolumeDialog::kHelpId, IdbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
END_RESPONSE_TABLE;

namespace {

constexpr uint32_t kStrTitle = 4600;
constexpr uint32_t kStrNoMemory = 4632;
constexpr uint32_t kStrNoVolumes = 4679;
constexpr double kMegabyte = 1024.0 * 1024.0;

// 1572864 bytes give "1.5"; a text longer than 11 characters is cut to fit the array.
void FormatMegabytes(double bytes, char (&out)[12]) {
  std::snprintf(out, sizeof out, "%3.1f", bytes / kMegabyte);
}

}  // namespace

TSelectVolumeDialog::TSelectVolumeDialog(TWindow* parent, CvDSContext_T context,
                                         AccessorRef_T accessor, const char* serverName,
                                         char* output, int value)
    : VeskTDialog(parent, TResId(kTemplateId)),
      context_(context),
      accessor_(accessor),
      serverName_(serverName != nullptr ? serverName : ""),
      output_(output),
      value_(value) {
  volumes_ = new (std::nothrow) HeyListBox(this, kVolumesId);
  total_ = new (std::nothrow) TStatic(this, kTotalId, 12);
  free_ = new (std::nothrow) TStatic(this, kFreeId, 12);
  server_ = new (std::nothrow) TStatic(this, kServerId, kOutputChars);
  ok_ = new (std::nothrow) TButton(this, IDOK);
  valid_ = volumes_ != nullptr && total_ != nullptr && free_ != nullptr && server_ != nullptr &&
           ok_ != nullptr;
  if (!valid_) {
    MessageERR(this, VeskResourceModule(), 0, kStrTitle, kStrNoMemory, MB_OK | MB_ICONEXCLAMATION,
               nullptr, nullptr, nullptr, 0, nullptr);
  }
}

TSelectVolumeDialog::~TSelectVolumeDialog() = default;

void TSelectVolumeDialog::SetHelpFileTypeAndData(int type, unsigned long contextId) {
  SetHelpFileType(type);
  helpContext_ = contextId;
}

std::string TSelectVolumeDialog::ServerOf(const char* directoryName) {
  std::string component;
  if (directoryName == nullptr) return component;
  const char* p = directoryName;
  if (*p == '.') ++p;
  for (; *p != '\0'; ++p) {
    // For "FS\.1.Acme" the first period follows a backslash and is kept, while the second ends the
    // scan. The result is "FS\.1", with the backslash still in it.
    if (*p == '.' && !(p > directoryName && p[-1] == '\\')) break;
    component += *p;
  }
  if (size_t eq = component.find('='); eq != std::string::npos) component.erase(0, eq + 1);
  return component;
}

void TSelectVolumeDialog::SetupWindow() {
  if (!valid_) {
    MessageERR(this, VeskResourceModule(), 0, kStrTitle, kStrTitle, MB_OK | MB_ICONEXCLAMATION,
               nullptr, nullptr, nullptr, 0, nullptr);
    VeskTDialog::SetupWindow();
    // Posted rather than sent, so the cancel command is handled after set-up has returned.
    PostMessage(WM_COMMAND, IDCANCEL, 0);
    return;
  }
  VeskTDialog::SetupWindow();
  ok_->EnableWindow(false);
  server_->SetText(serverName_.c_str());
  AddVolumesToListBox();
  if (volumes_->GetCount() <= 0) {
    const char* substitutions[] = {serverName_.c_str()};
    MessageERR(this, VeskResourceModule(), 0, kStrTitle, kStrNoVolumes, MB_OK | MB_ICONEXCLAMATION,
               nullptr, nullptr, substitutions, 1, nullptr);
    return;
  }
  volumes_->SetSelIndex(0);
  // A list box sends no selection notice when the selection is set by program, so the handler is
  // called directly.
  IdlVolumes();
}

int32_t TSelectVolumeDialog::AddVolumesToListBox() {
  // The context belongs to the caller, so its name context is saved before the switch. The nested
  // ifs below have no early return, so a failure after the switch still falls through to the call
  // that restores it.
  char16_t saved[kCvDSMaxDNBuffer] = {};
  if (CvDSGetContext(context_, kCvDSCtxNameContext, saved) != kCvDSOk) return -1;
  static const char16_t kRoot[] = u"[Root]";
  if (CvDSSetContext(context_, kCvDSCtxNameContext, kRoot) != kCvDSOk) return -1;

  listingStopped_ = false;
  const std::string server = ServerOf(serverName_.c_str());
  CvCCConnHandle_T connection = kCvCCNoConnection;
  if (CvCCOpenConnByName(context_, server.c_str(), kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0,
                         &connection) == kCvCCOk) {
    if (CvDSAuthenticateConn(context_, connection) == kCvDSOk) {
      CvFileServerInfo_T info{};
      if (CvGetFileServerInformation(connection, &info) == kCvCCOk) {
        // Volume numbers may have gaps: AddVolume skips a number it cannot read and the loop goes
        // on. A failed name conversion sets listingStopped_ and ends it.
        for (uint32_t number = 0; number < info.maxVolumes && !listingStopped_; ++number) {
          AddVolume(connection, number);
        }
      }
    }
    // Reached even when authentication or the server query failed, so an opened connection is
    // closed on those paths too.
    CvCCCloseConn(connection);
  }
  CvDSSetContext(context_, kCvDSCtxNameContext, saved);
  // A server that cannot be reached also gives 0, with no rows added; SetupWindow notices that
  // case by the row count.
  return listingStopped_ ? -1 : 0;
}

void TSelectVolumeDialog::AddVolume(uint32_t connection, uint32_t number) {
  CvExtendedVolumeInfo_T info{};
  if (CvGetExtendedVolumeInfo(connection, number, &info) != kCvCCOk) return;
  char16_t name[kCvDSMaxDNBuffer] = {};
  if (CvDSMapIDToName(context_, info.dirObjectID, name) != kCvDSOk) return;

  // Sizes in doubles: sector size x sectors per cluster x clusters overflows 32 bits.
  const double sector = info.sectorSize;
  // 512-byte sectors, 8 per cluster and 2097152 clusters make 8589934592 bytes, shown as "8192.0".
  const double total = sector * info.sectorsPerCluster * info.volumeSizeInClusters;
  // Clusters are turned into sectors before the limbo count, already in sectors, is added. With
  // 100 + 50 clusters of 8 sectors, 16 limbo sectors and 512-byte sectors, this is 1216 * 512 =
  // 622592 bytes, shown as "0.6".
  const double freeBytes =
      ((static_cast<double>(info.subAllocFreeableClusters) + info.freedClusters) * info.sectorsPerCluster +
       info.freeableLimboSectors) * sector;
  auto stats = std::make_unique<VolumeStats>();
  FormatMegabytes(total, stats->totalSize);
  FormatMegabytes(freeBytes, stats->freeSpace);

  char* local = nullptr;
  if (HeyUnicodeToLocal(accessor_, name, &local) != 0 || local == nullptr) {
    MyFree(local);
    listingStopped_ = true;
    return;
  }
  std::string row = local;
  MyFree(local);
  // The row is kept without a trailing period; CanClose puts a leading one in front.
  if (!row.empty() && row.back() == '.') row.pop_back();
  const int index = volumes_->AddString(row.c_str());
  if (index < 0) return;
  // Moving the unique_ptr into stats_ does not move the object, so the address stored here stays
  // valid. If AddString failed, the local owner has already freed the sizes on return.
  volumes_->SetItemData(index, reinterpret_cast<LPARAM>(stats.get()));
  stats_.push_back(std::move(stats));
}

void TSelectVolumeDialog::IdlVolumes() {
  const int index = volumes_->GetSelIndex();
  if (index < 0) return;
  const auto* stats = reinterpret_cast<const VolumeStats*>(volumes_->GetItemData(index));
  if (stats == nullptr) return;
  total_->SetText(stats->totalSize);
  free_->SetText(stats->freeSpace);
  ok_->EnableWindow(true);
}

void TSelectVolumeDialog::IdlDBLCLK() {
  // A double click acts as OK only while a row is selected.
  if (volumes_->GetSelIndex() >= 0) CloseWindow(IDOK);
}

void TSelectVolumeDialog::IdbHelp() { WinHelp(nullptr, HELP_CONTEXT, helpContext_); }

LRESULT TSelectVolumeDialog::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

bool TSelectVolumeDialog::CanClose() {
  const int index = volumes_ != nullptr ? volumes_->GetSelIndex() : -1;
  // A missing list box counts as no selection, and either one refuses the close.
  if (index < 0) return false;
  HCURSOR previous = StartWait(GetHandle());
  const std::string row = volumes_->GetStringAt(index);
  // Row "VOL1.Acme" is stored as ".VOL1.Acme", cut to kOutputChars with the terminator.
  if (output_ != nullptr) std::snprintf(output_, kOutputChars, ".%s", row.c_str());
  EndWait(previous);
  return true;
}
