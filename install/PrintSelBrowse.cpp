// PrintSelDlg's Browse: pick a directory printer in the directory browser and add it to the
// installable printers, when the user is one of its users.
#include <string>

#include "controls/HelpFile.h"
#include "controls/HeyListBox.h"
#include "controls/VeskNDlgDSFlatBrowser.h"
#include "core/DirectoryName.h"
#include "core/ErrorText.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSTypes.h"
#include "install/PrintSelDlg.h"
#include "module/ModuleState.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPRole.h"
#include "viewer/ViewerText.h"
#include "win/MessageBox.h"

namespace {

constexpr int kBrowseHelpId = 456;
constexpr uint32_t kErrorTitle = 4600;
constexpr uint32_t kRoleQueryFailed = 2011;
constexpr uint32_t kNotAUser = 4671;
constexpr uint32_t kNotAdded = 4686;

// Context value `key` (a name of kCvDSMaxDNBuffer characters) as local text; "" when none.
std::string ContextText(AccessorRef_T accessor, CvDSContext_T context, uint32_t key) {
  char16_t value[kCvDSMaxDNBuffer] = {};
  // A value that cannot be read or converted gives "", so the browser simply starts without it.
  if (CvDSGetContext(context, key, value) != 0) return {};
  OwnedText local = ToLocal(accessor, value);
  return local ? local.get() : std::string();
}

}  // namespace

void PrintSelDlg::IdbBrowse() {
  CvDSContext_T context = kCvDSNoContext;
  CvDPNSrvGetNativeLodeContext(accessor_, &context);
  NFlatBrowserXfer xfer;
  xfer.treeName = ContextText(accessor_, context, kCvDSCtxTreeName);
  xfer.context = ContextText(accessor_, context, kCvDSCtxNameContext);
  // Goes round again only when OK came without a pick or when no printer reference could be made
  // from it; the other paths return.
  for (;;) {
    xfer.classFilter = {"Vesk Printer"};
    xfer.flags = FB_FLAG_ALLOW_TREES;
    // Clears the pick of an earlier round, so that the test for an empty selection below speaks of
    // this round alone.
    xfer.selected.clear();
    VeskNDlgDSFlatBrowser browser(this, xfer, FB_SEL_SINGLE);
    browser.SetHelpFileType(kHelpFileUser);
    browser.SetHelpID(kBrowseHelpId);
    if (browser.Execute() != IDOK) return;
    if (xfer.selected.empty()) continue;

    // For a pick "P.S.A", full is ".P.S.A", period points at the second dot, first is "P", and the
    // container kept for another round is "S.A".
    const std::string full = "." + xfer.selected.front().name;
    const char* period = HeyFindNextPeriodInDSName(full.c_str() + 1);
    const std::string first = period ? std::string(full.c_str() + 1, period) : full.substr(1);
    const int row = available_->FindExactString(first.c_str());
    // A row with exactly this text is selected instead, and neither the role query nor the listing
    // code runs.
    if (row >= 0) {
      available_->SetSelIndex(row);
      ShowAvailableDetails();
      return;
    }

    OwnedWide wideName = ToWide(accessor_, full.c_str());
    OwnedWide wideTree = ToWide(accessor_, xfer.treeName.c_str());
    if (!wideName || !wideTree) return;
    if (CvDPNSrvGetNativeLodeContext(accessor_, &context) == 0) {
      CvDSSetContext(context, kCvDSCtxTreeName, wideTree.get());
      CvDSSetContext(context, kCvDSCtxNameContext, wideName.get());
    }
    // Should the loop start again, it starts in the container of the pick.
    if (period != nullptr) xfer.context = period + 1;

    CvDPText text = TextRecord(wideName.get());
    CvDPRef_T object = nullptr;
    uint32_t userRole = 0;
    // This reference serves the role query alone and is destroyed before the answer is judged.
    CvDPStatus status = CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &text, &object);
    if (status == 0) {
      status = CvDPNSrvQueryRoleMembership(accessor_, object, kCvDPRoleOfCurrentUser, nullptr,
                                           nullptr, &userRole);
      CvDPNSrvDestroyRef(accessor_, &object);
    }
    // A failed query and an answer of no role get different messages. Only the first has a library
    // error behind it, so only then is the accessor passed.
    if (status != 0 || userRole == 0) {
      MessageERR(this, VeskResourceModule(), 0, kErrorTitle, status != 0 ? kRoleQueryFailed : kNotAUser,
                 MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0,
                 status != 0 ? accessor_ : nullptr);
      return;
    }

    CvDPFullName fqn{0, wideName.get(), wideTree.get()};
    CvDPRef_T printer = nullptr;
    if (CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &printer) != 0) continue;
    CvDPPrtPrinterInfo info{};
    if (CvDPPrtGetPrinterInfo(accessor_, printer, &info, sizeof info) == 0) {
      const int before = available_->GetCount();
      // AddGlobalPrinter gives -1 when the printer shares no transport with this workstation. The
      // count is compared as well, and the new row is taken to be the last one.
      if (AddGlobalPrinter(&info) == 0 && available_->GetCount() > before) {
        available_->SetSelIndex(available_->GetCount() - 1);
        ShowAvailableDetails();
      } else {
        MessageERR(this, VeskResourceModule(), 0, kErrorTitle, kNotAdded, MB_OK | MB_ICONEXCLAMATION,
                   nullptr, nullptr, nullptr, 0, nullptr);
      }
    }
    // The new row keeps the printer's name, not this reference, so it is released whether or not a
    // row was added.
    CvDPPrtReleaseRef(accessor_, &printer);
    return;
  }
}
