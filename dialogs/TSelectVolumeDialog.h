// TSelectVolumeDialog: picks a volume of a file server, for example where a manager keeps
// its spool data. It connects to the server named by a directory name, lists the server's
// volumes with their total and free space, and hands back the chosen volume's directory
// name ("." and the typeless name) in the caller's buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/VeskTDialog.h"
#include "directory/CvDSTypes.h"
#include "printsvc/CvDPTypes.h"

class HeyListBox;
class TButton;
class TStatic;

// The two sizes of one listed volume, in megabytes formatted "%3.1f"; the row's item data.
struct VolumeStats {
  char totalSize[12];
  char freeSpace[12];
};
static_assert(sizeof(VolumeStats) == 24);

class TSelectVolumeDialog : public VeskTDialog {
 public:
  static constexpr int kTemplateId = 1500;
  static constexpr int kVolumesId = 1501;
  static constexpr int kTotalId = 1502;
  static constexpr int kFreeId = 1503;
  static constexpr int kServerId = 1504;
  static constexpr int kHelpId = 10;
  // The output buffer's capacity, the terminator included.
  static constexpr int kOutputChars = 514;

  // `context` and `accessor` are borrowed; `serverName` (the file server's directory name)
  // is read during set-up; `output` (kOutputChars bytes, may be null) receives the chosen
  // volume on OK. `value` is kept for the caller.
  TSelectVolumeDialog(TWindow* parent, CvDSContext_T context, AccessorRef_T accessor,
                      const char* serverName, char* output, int value);
  ~TSelectVolumeDialog() override;

  bool IsValid() const { return valid_; }
  int GetValue() const { return value_; }
  void SetHelpFileTypeAndData(int type, unsigned long contextId);

  void SetupWindow() override;
  bool CanClose() override;
  void IdlVolumes();
  void IdlDBLCLK();
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  // Lists the server's volumes into the list box: 0, or -1 when the listing stopped
  // (rows added before the stop stay).
  int32_t AddVolumesToListBox();
  // The server's own name: the first component of a directory name, without a leading
  // period or a type prefix ("CN=FS1.O=Acme" and ".FS1.Acme" both give "FS1"); a period
  // escaped by a backslash belongs to the component.
  static std::string ServerOf(const char* directoryName);

  DECLARE_RESPONSE_TABLE(TSelectVolumeDialog);

 private:
  void AddVolume(uint32_t connection, uint32_t number);

  CvDSContext_T context_;
  AccessorRef_T accessor_;
  std::string serverName_;
  char* output_;
  int value_;
  unsigned long helpContext_ = 0;
  bool valid_ = false;
  bool listingStopped_ = false;
  HeyListBox* volumes_ = nullptr;
  TStatic* total_ = nullptr;
  TStatic* free_ = nullptr;
  TStatic* server_ = nullptr;
  TButton* ok_ = nullptr;
  std::vector<std::unique_ptr<VolumeStats>> stats_;
};
