/*
 * Sends both help requests of the browser, the button command and the F1 message, to one topic
 * display once a nonzero help id is set. While the id is 0, each handler falls back to its own
 * help routine of the browser.
 */
#include "controls/VeskNDlgDSFlatBrowser.h"

#include "admin/CvAdmin.h"
#include "controls/HelpFile.h"
#include "win/Help.h"

DEFINE_RESPONSE_TABLE1(VeskNDlgDSFlatBrowser, NDlgDSFlatBrowser)
  EV_COMMAND(NDlgDSFlatBrowser::kIdHelp, IdbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
END_RESPONSE_TABLE;

VeskNDlgDSFlatBrowser::VeskNDlgDSFlatBrowser(TWindow* parent, NFlatBrowserXfer& xfer,
                                             FB_SEL_TYPE selType)
    : NDlgDSFlatBrowser(parent, xfer, selType) {}

void VeskNDlgDSFlatBrowser::IdbHelp() {
  if (helpId_ == 0) {
    HelpButtonProc();
    return;
  }
  HeyWinHelpByType(GetHandle(), helpFileType_, HELP_CONTEXT, static_cast<ULONG_PTR>(helpId_));
}

LRESULT VeskNDlgDSFlatBrowser::F1Help(WPARAM p1, LPARAM p2) {
  if (helpId_ == 0) {
    CvCF1Help(p1, p2);
  } else {
    IdbHelp();
  }
  return 1;
}
