// VeskNDlgDSFlatBrowser: the directory object browser with the library's help convention.
// With a help context id set, its Help button and the F1 help message show that topic in
// the help file of its type; without one they leave help to the browser itself.
#pragma once

#include <cstdint>

#include "admin/NDlgDSFlatBrowser.h"

class VeskNDlgDSFlatBrowser : public NDlgDSFlatBrowser {
 public:
  // `xfer` is borrowed and filled by the browser (see NDlgDSFlatBrowser).
  VeskNDlgDSFlatBrowser(TWindow* parent, NFlatBrowserXfer& xfer, FB_SEL_TYPE selType);

  // 1 administrator (the default), 2 user, any other value migration.
  void SetHelpFileType(int32_t type) { helpFileType_ = type; }
  int32_t GetHelpFileType() const { return helpFileType_; }
  // The help context id; 0 (the default) means none.
  void SetHelpID(int32_t id) { helpId_ = id; }
  int32_t GetHelpID() const { return helpId_; }

  // Help button (control 105).
  void IdbHelp();
  // The F1 help message. Returns 1.
  LRESULT F1Help(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(VeskNDlgDSFlatBrowser);

 private:
  int32_t helpFileType_ = 1;
  int32_t helpId_ = 0;
};
