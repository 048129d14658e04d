// ResourceInstallDlg ("DRIVER_INST_LIST_DIALOG"): the resource service's list of one kind.
// In choose mode (1) OK hands back the selected driver's files; in any other mode OK
// uploads the files of the folder the user browsed to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls/VeskTDialog.h"
#include "install/ResourceListBox.h"

class TButton;
class TStatic;

class ResourceInstallDlg : public VeskTDialog {
 public:
  enum : int { kFirstText = 103, kSecondText = 104, kHelp = 14, kBrowse = 15 };
  static constexpr int kChooseDriver = 1;
  static constexpr size_t kPathSize = 514;
  static constexpr size_t kTextChars = 128;

  // `path` (may be null) is the workstation folder to list and upload from; `firstText` and
  // `secondText` (both or neither, at most 128 characters each) are shown above the list.
  // `printerRef` is kept for the caller. With `listAtSetup` 1 the list is filled on opening.
  ResourceInstallDlg(TWindow* parent, TResId templateId, AccessorRef_T accessor, void* resourceRef,
                     int mode, const char* path, CvDPResourceListTypeEnum listType,
                     uint32_t platform, TModule* module, void* printerRef,
                     const char* firstText, const char* secondText, int listId, int listAtSetup);
  ~ResourceInstallDlg() override;

  bool IsValid() const { return valid_; }
  void SetupWindow() override;
  bool CanClose() override;
  void idbHelp();
  void idbBrowse();
  LRESULT F1Help(WPARAM, LPARAM);
  void ListResources();
  void ResListSelChange();
  // Hands the chosen driver's record over (the caller frees its texts), writes the browsed
  // flag through `browsed` and returns the record's reserved field.
  uint32_t GetDriverInfo(CvDPResListDrvFiles2* info, int* browsed);

  ResourceListBox* GetList() const { return list_; }
  const char* GetPath() const { return path_.data(); }
  void* GetPrinterRef() const { return printerRef_; }

  DECLARE_RESPONSE_TABLE(ResourceInstallDlg);

 private:
  int HelpContext() const;
  void ShowListError(uint32_t messageId, bool withLibraryText);

  AccessorRef_T accessor_;
  void* resourceRef_;
  int mode_;
  std::array<char, kPathSize> path_{};
  CvDPResourceListTypeEnum listType_;
  uint32_t platform_;
  void* printerRef_;
  std::string firstText_;
  std::string secondText_;
  int listId_;
  int listAtSetup_;
  int browsed_ = 0;
  CvDPResListDrvFiles2 driverFiles_{};
  TButton* ok_ = nullptr;
  ResourceListBox* list_ = nullptr;
  TStatic* first_ = nullptr;
  TStatic* second_ = nullptr;
  bool valid_ = false;
};
