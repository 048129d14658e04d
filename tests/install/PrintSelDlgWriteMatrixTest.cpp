// The printer selection dialog's writes, failing at each client call and allocation they
// make in turn: removing an installed printer (after its box), making one the default, and
// adding a printer picked in the directory browser to the installable list. Each is one click
// in the running dialog; a retry is the same click again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "admin/NDlgDSFlatBrowser.h"
#include "controls/HeyListBox.h"
#include "install/PrintSelDlg.h"
#include "module/ModuleState.h"
#include "support/FaultMatrix.h"
#include "support/WorldBuilder.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

// Laser (installed, the default), Second (Color installed under another name), and Upstairs
// and Basement in the directory, reachable over IP; alice is a user of Upstairs only.
vesk::World SelectionWorld() {
  WorldBuilder b;
  b.Tree("ACME").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation();
  b.Printer("Color").WithDirectoryObject("Sales").InstalledOnWorkstation();
  b.Printer("Upstairs").WithDirectoryObject("Sales");
  b.Printer("Basement").WithDirectoryObject("Sales");
  vesk::World w = b.Build();
  w.workstation.printers.push_back({"Second", "Color", "VESK:Color"});
  w.workstation.defaultPrinter = "LASER";
  vesk::DirectoryValue alice;
  alice.syntax = 1;
  alice.text = "CN=alice.OU=Sales.O=Acme";
  for (vesk::DirectoryObject& o : w.directory) {
    if (!o.name.starts_with("CN=Upstairs.") && !o.name.starts_with("CN=Basement.")) continue;
    vesk::DirectoryValue address;
    address.syntax = 12;
    address.number = 1;
    address.bytes = {0, 0, 10, 0, 0, static_cast<uint8_t>(o.name.starts_with("CN=Upstairs.") ? 11 : 12)};
    o.attributes["Network Address"] = {address};
    if (o.name.starts_with("CN=Upstairs.")) o.attributes["Users"] = {alice};
  }
  return w;
}

std::vector<std::string> Rows(owl::UiDriver& u, int list) { return u.Rows(list); }

bool Shows(owl::UiDriver& u, int list, const std::string& row) {
  const std::vector<std::string> rows = Rows(u, list);
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// One click in the running selection dialog: `edit` is what the user did before it, `write`
// the click, answering 0 when the dialog shows the thing done.
struct SelectionSteps {
  std::function<void(owl::UiDriver&, PrintSelDlg&)> edit;
  std::function<int32_t(owl::UiDriver&, PrintSelDlg&)> write;
  std::function<void(owl::UiDriver&, PrintSelDlg&)> expectUserValues;
};

class SelectionWrite : public ClientWrite {
 public:
  SelectionWrite(owl::UiDriver& ui, SelectionSteps steps)
      : ui_(ui), steps_(std::move(steps)), dialog_(Accessor(), nullptr, TResId("PRINT_SEL_DIALOG")) {
    dialog_.SetHelpFileType(2);
  }

  void Within(const std::function<void()>& steps) override {
    ui_.OnDialog("PRINT_SEL_DIALOG", [&](owl::UiDriver& u, TDialog& d) {
      running_ = &d;
      if (steps_.edit) steps_.edit(u, dialog_);
      steps();
      if (!d.IsEnding()) u.Click(IDCANCEL);
      running_ = nullptr;
    });
    dialog_.Execute();
  }
  int32_t Write() override { return running_ == nullptr ? -1 : steps_.write(ui_, dialog_); }
  void ExpectUserValues() override {
    if (running_ != nullptr && steps_.expectUserValues) steps_.expectUserValues(ui_, dialog_);
  }

 private:
  owl::UiDriver& ui_;
  SelectionSteps steps_;
  PrintSelDlg dialog_;
  TDialog* running_ = nullptr;
};

class PrintSelDlgWriteMatrixTest : public UiTest {
 protected:
  PrintSelDlgWriteMatrixTest() {
    EXPECT_TRUE(resources_.Loaded());
    saved_ = TheModuleState().transportFlags;
    TheModuleState().transportFlags = kTransportIp;
  }
  ~PrintSelDlgWriteMatrixTest() override { TheModuleState().transportFlags = saved_; }

  WriteScenario Selection(std::string name, SelectionSteps steps) {
    return {std::move(name), SelectionWorld, [this, steps] { return std::make_unique<SelectionWrite>(ui(), steps); }};
  }
  ResourceModuleScope resources_;
  uint32_t saved_ = 0;
};

const char* const kSecond = "Second on VESK:Color";

void PickSecond(owl::UiDriver& u, PrintSelDlg&) {
  const std::vector<std::string> rows = u.Rows(PrintSelDlg::kInstalled);
  const auto at = std::find(rows.begin(), rows.end(), kSecond);
  ASSERT_NE(at, rows.end());
  u.SelectRow(PrintSelDlg::kInstalled, static_cast<int>(at - rows.begin()));
}

void SecondStillPicked(owl::UiDriver& u, PrintSelDlg&) {
  const std::vector<std::string> rows = u.Rows(PrintSelDlg::kInstalled);
  const int row = u.SelIndex(PrintSelDlg::kInstalled);
  ASSERT_GE(row, 0);
  EXPECT_EQ(rows.at(static_cast<size_t>(row)), kSecond);
}

// Remove asks first; a refused removal says so and keeps the row, picked.
TEST_F(PrintSelDlgWriteMatrixTest, Remove) {
  SelectionSteps steps{PickSecond,
                       [](owl::UiDriver& u, PrintSelDlg&) {
                         const size_t pending = u.PendingAnswers();
                         const size_t rowsBefore = Rows(u, PrintSelDlg::kInstalled).size();
                         u.AnswerMessageBox(IDOK, "Remove the selected printer");
                         u.AnswerMessageBox(IDOK);  // the failure, should the removal fail
                         u.Click(PrintSelDlg::kRemove);
                         const bool removed = !Shows(u, PrintSelDlg::kInstalled, kSecond);
                         if (removed) {
                           EXPECT_EQ(u.PendingAnswers(), pending + 1) << "removed without asking";
                           u.DropLastAnswer();
                         } else {
                           EXPECT_EQ(u.PendingAnswers(), pending) << "the failed removal showed no box";
                         }
                         // Only the removed printer's row goes.
                         EXPECT_EQ(Rows(u, PrintSelDlg::kInstalled).size(), rowsBefore - (removed ? 1 : 0));
                         return removed ? 0 : 1;
                       },
                       SecondStillPicked};
  RunFaultMatrix(Selection("selection dialog: remove", steps));
}

// Set Default refuses silently; the default text names the default printer once it is set.
TEST_F(PrintSelDlgWriteMatrixTest, SetDefault) {
  SelectionSteps steps{PickSecond,
                       [](owl::UiDriver& u, PrintSelDlg&) {
                         u.Click(PrintSelDlg::kSetDefault);
                         return u.Text(PrintSelDlg::kDefaultText) == "Second on VESK:Color" ? 0 : 1;
                       },
                       SecondStillPicked};
  RunFaultMatrix(Selection("selection dialog: set default", steps));
}

// Upstairs, left out of the installable list as a filter would leave it, is picked in the
// browser: it is added once and selected. A pick that could not be added says so.
TEST_F(PrintSelDlgWriteMatrixTest, AddFromTheBrowser) {
  SelectionSteps steps{[](owl::UiDriver& u, PrintSelDlg& d) {
                         u.Click(PrintSelDlg::kMore);
                         HeyListBox& list = *d.AvailableList();
                         const int row = list.FindExactString("Upstairs");
                         ASSERT_GE(row, 0);
                         delete reinterpret_cast<LongListPrinterInfo*>(list.GetItemData(row));
                         list.DeleteString(row);
                         // The user picks Upstairs whenever the browser opens: it opens again after a pick
                         // whose reference could not be made.
                         u.WheneverDialog("CVA_FLATBROWSER", [](owl::UiDriver& b, TDialog& d) {
                           static_cast<NDlgDSFlatBrowser&>(d).Browse("Sales.Acme");
                           TWindow& objects = b.Get(NDlgDSFlatBrowser::kIdObjects, &d);
                           ASSERT_TRUE(b.SelectRow(objects, b.FindRow(objects, "Upstairs (Vesk Printer)")));
                           b.Click(b.Get(IDOK, &d));
                         });
                       },
                       [](owl::UiDriver& u, PrintSelDlg&) {
                         const size_t pending = u.PendingAnswers();
                         u.AnswerMessageBox(IDOK);  // the failure, should the pick not be added
                         u.Click(PrintSelDlg::kBrowse);
                         const std::vector<std::string> rows = Rows(u, PrintSelDlg::kAvailable);
                         const auto n = std::count(rows.begin(), rows.end(), std::string("Upstairs"));
                         EXPECT_LE(n, 1) << "Upstairs is listed twice";
                         const int selected = u.SelIndex(PrintSelDlg::kAvailable);
                         const bool added = n == 1 && selected >= 0 && rows.at(static_cast<size_t>(selected)) == "Upstairs";
                         if (u.PendingAnswers() > pending) {
                           u.DropLastAnswer();
                         } else {
                           EXPECT_FALSE(added) << "a box was shown although the pick was added";
                         }
                         return added ? 0 : 1;
                       },
                       {}};
  WriteScenario s = Selection("selection dialog: add from the browser", steps);
  s.stride = 3;  // VESK_MATRIX_FULL=1 tries every position
  RunFaultMatrix(s);
}

}  // namespace
}  // namespace vesk::test
