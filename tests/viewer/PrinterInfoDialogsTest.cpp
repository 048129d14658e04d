// The printer and job information dialogs against a world in code: the texts they read, the
// order of the state reasons, the state picture, a printer known only by its address, and
// reads that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/CvAdmin.h"
#include "owl/ListBox.h"
#include "owl/Render.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "win/Help.h"
#include "directory/CvDSContext.h"
#include "printsvc/CvDPNSrv.h"
#include "viewer/NGlobalPrinterInfo.h"
#include "viewer/NLocalPrinterInfo.h"
#include "viewer/TDocDetailsDialog.h"
#include "viewer/PrinterInfoReads.h"
#include "ViewerFixture.h"

namespace vesk::test {
namespace {

// The dotted strings stand in for state texts and reasons. The dialogs show a display text for an
// identifier, never the dotted form. InfoWorld registers such texts for five of the seven; kPaused
// is not among them, yet the tests expect it to read "Paused".
const std::string kPaused = "1.3.6.1.4.1.32473.1.1.9.6";
const std::string kTonerLow = "1.3.6.1.4.1.32473.1.1.13.0";
const std::string kPaperJam = "1.3.6.1.4.1.32473.1.1.13.1";
// InfoWorld must not give this identifier a name: the printer and job tests both count on a reason
// with no display text being dropped from the list.
const std::string kNoText = "1.3.6.1.4.1.32473.1.1.13.9";
const std::string kHeldByOperator = "1.3.6.1.4.1.32473.1.1.14.0";
const std::string kWaiting = "1.3.6.1.4.1.32473.1.1.14.1";
const std::string kAfterHours = "1.3.6.1.4.1.32473.1.1.14.2";

// A state reason: an identifier (form 1) or, for a text that is not dotted, a text (form 2).
vesk::Value Reason(const std::string& what, int severity) {
  // Only the first character decides the form: "1.3.6..." becomes an identifier, "cover open" a
  // text. An empty string also becomes a text, and a text that begins with a digit would be stored
  // as an identifier.
  vesk::Value v;
  v.type = kCvDPTypeStateReason;
  if (!what.empty() && what[0] >= '0' && what[0] <= '9') {
    v.form = kCvDPNameOrOidOid;
    v.oid = what;
  } else {
    v.form = kCvDPNameOrOidName;
    v.text = what;
  }
  // The severity is stored as given, without a range check, so that "cover open" can reach the
  // dialog with 7.
  v.number = severity;
  return v;
}

// SalesLaser: in the directory and installed, with a state text, reasons of every severity
// (one without a text of its own) and both job counters; the default printer. Plotter: an
// agent known only by its address. Bare: in the directory, with nothing but its name. All
// three are installed.
vesk::World InfoWorld() {
  // Order matters here. The code below reaches into b.Raw() with back(), so whatever is changed
  // that way must belong to the printer and job added last.
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales");
  b.Manager("PSM1", "Sales");
  // Repeated Entry(100) calls add up instead of replacing each other: six reasons go in and five
  // are listed, the one without a text being left out. The two Own counters, 2 and 5, give the job
  // count "7" that the dialogs show.
  b.Printer("SalesLaser").InstalledOnWorkstation().WithDirectoryObject("Sales")
      .Attribute(Entry(17), TextValue(6, "Colour laser"))
      .Attribute(Entry(18), TextValue(6, "Second floor, room 204"))
      .Attribute(Entry(108), NumberValue(9, 2))
      .Attribute(Entry(109), OidValue(36, kPaused))
      .Attribute(Entry(100), Reason(kTonerLow, 2))
      .Attribute(Entry(100), Reason(kPaperJam, 3))
      .Attribute(Entry(100), Reason("cover open", 7))
      .Attribute(Entry(100), Reason(kPaused, 2))
      .Attribute(Entry(100), Reason(kNoText, 1))
      .Attribute(Entry(100), Reason("Door", 3))
      .Attribute(Own(3, 2, 30), NumberValue(9, 2))
      .Attribute(Own(3, 2, 31), NumberValue(9, 5));
  // The first job, at index 0, is the one with reasons; the second, "notes.txt", has none and no
  // explicit status. The tests pick them by these positions.
  b.Job("quarterly report.pdf", "CN=alice.OU=Sales.O=Acme", "held");
  // This has to run before the next Job call, because jobs.back() must still be the held job. The
  // identifiers are given out of alphabetical order, so a list that merely kept their order would
  // fail the job details test.
  b.Raw().printers.back().jobs.back().attributes[Entry(118)] = {
      OidValue(36, kWaiting), OidValue(36, kNoText), OidValue(36, kHeldByOperator), OidValue(36, kAfterHours)};
  b.Job("notes.txt", "CN=alice.OU=Sales.O=Acme");
  Advertise(b, "SalesLaser", 1, IpBytes(10, 0, 0, 5));
  // Without WithDirectoryObject there is no record to read, which is what leads to the "Not in the
  // directory" texts. The counters 0 and 1 add up to a job count of 1.
  b.Printer("Plotter").InstalledOnWorkstation().Attribute(Entry(109), OidValue(36, kPaused))
      .Attribute(Own(3, 2, 30), NumberValue(9, 0))
      .Attribute(Own(3, 2, 31), NumberValue(9, 1));
  Advertise(b, "Plotter", 0, IpxBytes(1));
  // Left without state text, reasons or counters, so that the state test can write each
  // combination into it from a known start.
  b.Printer("Bare").InstalledOnWorkstation().WithDirectoryObject("Sales");
  // Written in the same case as the printer's name here; a later test sets "plotter" to show that
  // case does not matter.
  b.Raw().workstation.defaultPrinter = "SalesLaser";
  b.Raw().identifierNames[kTonerLow] = "Toner low";
  b.Raw().identifierNames[kPaperJam] = "Paper jam";
  b.Raw().identifierNames[kHeldByOperator] = "Held by the operator";
  b.Raw().identifierNames[kWaiting] = "waiting for the printer";
  b.Raw().identifierNames[kAfterHours] = "After hours only";
  return b.Build();
}

class PrinterInfoDialogsTest : public ViewerTest {
 protected:
  // GoogleTest constructs a new fixture for each test, so every test starts from a newly built
  // InfoWorld and may change its printers freely.
  PrinterInfoDialogsTest() : ViewerTest(InfoWorld()) {}

  // Makes a reference from a network address alone. The label's length is in bytes and includes
  // the terminator: "Plotter" has 7 characters, so (7 + 1) * 2 = 16. The bytes are taken by value
  // so that the address record can point at writable storage that lasts for the call. Failures are
  // reported with EXPECT because ASSERT macros cannot be used in a function that returns a value.
  CvDPRef_T AddressRef(const char16_t* label, std::vector<uint8_t> bytes, uint32_t type) {
    CvDPNetAddress address{type, static_cast<uint32_t>(bytes.size()), bytes.data()};
    std::u16string text = label;
    CvDPText record{static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnAddr(accessor_, &address, &record, &ref), 0);
    printers_.push_back(ref);
    return ref;
  }
  // The reference is entered in jobs_ and belongs to the fixture; a test must not release it
  // itself.
  CvDPRef_T JobRef(CvDPRef_T printer, uint32_t id) {
    CvDPRef_T job = nullptr;
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer, id, &job), 0);
    jobs_.push_back(job);
    return job;
  }
  // A derived destructor runs before its base's, so the job references are released while
  // accessor_, which the base provides, still exists. The loop goes by reference because the
  // release call takes the address of the handle.
  ~PrinterInfoDialogsTest() override {
    for (CvDPRef_T& job : jobs_) CvDPJobReleaseRef(accessor_, &job);
  }
  std::vector<CvDPRef_T> jobs_;

  // Returns the visible ids in the order asked for. Comparing the result with a one-element vector
  // therefore checks two things at once: that the expected picture is shown and that the others in
  // the list are hidden.
  static std::vector<int> Visible(owl::UiDriver& d, std::initializer_list<int> ids) {
    std::vector<int> shown;
    for (int id : ids) {
      if (d.IsVisible(id)) shown.push_back(id);
    }
    return shown;
  }
  // What both printer dialogs show of SalesLaser.
  static void ExpectSalesLaser(owl::UiDriver& d) {
    // The reasons come in as Toner low 2, Paper jam 3, cover open 7, Paused 2, a nameless one 1
    // and Door 3. Ranked and sorted they read: severity 1 cover open, severity 2 Paused and Toner
    // low, severity 3 Door and Paper jam.
    EXPECT_EQ(d.Text(300), "SalesLaser");
    EXPECT_EQ(d.Text(304), "Colour laser");
    EXPECT_EQ(d.Text(305), "Second floor, room 204");
    EXPECT_EQ(d.Text(306), "CN=SalesLaser.OU=Sales.O=Acme");
    EXPECT_EQ(d.Text(312), "Paused");
    EXPECT_EQ(d.Text(303), "7");
    // The reason without a display text is left out; "cover open" ranks as severity 1.
    EXPECT_EQ(d.Rows(311), (std::vector<std::string>{"cover open", "Paused", "Toner low", "Door", "Paper jam"}));
  }
  // Only checks that a picture could be written; its content is not compared with anything. An
  // existing directory is no error for create_directories, so tests can share it.
  static void Render(TDialog& dialog, const std::string& name) {
    std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
    EXPECT_TRUE(owl::RenderToPng(dialog, std::string(VESK_TEST_RENDER_DIR) + "/" + name));
  }
};

TEST_F(PrinterInfoDialogsTest, ReasonsOrderedBySeverityThenCaseBlindText) {
  TListBox list(&owner_, 1, 0, 0, 100, 100);
  ASSERT_TRUE(list.Create());
  // Traced by severity: 1 holds gamma, then zulu after it. 2 starts with beta, alpha goes before
  // it, and Beta lands between them, ahead of its equal. 3 starts with Alpha, and ALPHA goes ahead
  // of it.
  const struct {
    const char* text;
    uint32_t severity;
  } inserted[] = {{"beta", 2}, {"Alpha", 3}, {"gamma", 1}, {"alpha", 2}, {"Beta", 2}, {"zulu", 1}, {"ALPHA", 3}};
  for (const auto& r : inserted) {
    int row = list.InsertString(r.text, ReasonInsertIndex(list, r.text, r.severity));
    // ReasonInsertIndex is given nothing about earlier rows except the list, so each row's
    // severity must be stored with it before the next insertion is worked out.
    list.SetItemData(row, static_cast<LPARAM>(r.severity));
  }
  std::vector<std::string> rows;
  for (int i = 0; i < list.GetCount(); ++i) rows.push_back(list.GetStringAt(i));
  // Equal texts of one severity: the newer goes first.
  EXPECT_EQ(rows, (std::vector<std::string>{"gamma", "zulu", "alpha", "Beta", "beta", "ALPHA", "Alpha"}));
  // Severities 2 and 3 keep their rank, while 0, 4 and the largest 32-bit value fall to 1. This is
  // why a reason stored with 7 heads the list instead of ending it.
  EXPECT_EQ(ReasonSeverity(3), 3u);
  EXPECT_EQ(ReasonSeverity(2), 2u);
  for (uint32_t other : {0u, 1u, 4u, 0xFFFFFFFFu}) EXPECT_EQ(ReasonSeverity(other), 1u) << other;
}

TEST_F(PrinterInfoDialogsTest, DirectoryPrinterShowsItsRecordStatusReasonsAndJobs) {
  NGlobalPrinterInfo dialog(nullptr, accessor_, PrinterRef(u"SalesLaser"));
  // The handler must be registered before Execute, which is modal: it returns once the click on
  // IDOK inside the handler has closed the dialog.
  ui().OnDialog(NGlobalPrinterInfo::kTemplateName, [&](owl::UiDriver& d, TDialog& dlg) {
    ExpectSalesLaser(d);
    // No ready flag: the first (lowest) reason decides, severity 1.
    EXPECT_EQ(Visible(d, {313, 415, 314}), std::vector<int>{313});
    Render(dlg, "global_printer_info.png");
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
}

TEST_F(PrinterInfoDialogsTest, StateFromReadyFlagReasonsOrUnreadableStatus) {
  // Each row: the reasons, ready flag and state text the printer has, or a status that
  // cannot be read, and the picture each dialog shows.
  const struct {
    const char* what;
    // Built from plain texts such as "x", which need no registered identifier name to be listed.
    std::vector<vesk::Value> reasons;
    int readyFlag;  // -1: none
    // When false, the reasons are still stored on the printer but are expected neither in the list
    // nor in the choice of picture: one reason of severity 3 gives 313, not 314.
    bool stateText;
    bool failStatus;
    // The two pictures differ only for an unreadable status, where the installed printer's dialog
    // shows 416 and the directory one 314. With a ready flag, 0 or 1, both show 415, even for a
    // lone severity 3 reason that would give 314 without the flag.
    int localImage;
    int globalImage;
  } cases[] = {
      {"no reasons", {}, -1, true, false, 313, 313},
      {"a warning first", {Reason("x", 3), Reason("y", 2)}, -1, true, false, 415, 415},
      {"errors only", {Reason("x", 3)}, -1, true, false, 314, 314},
      {"not ready", {Reason("x", 3)}, 0, true, false, 415, 415},
      {"ready", {Reason("x", 2)}, 1, true, false, 415, 415},
      {"no state text: reasons not listed", {Reason("x", 3)}, -1, false, false, 313, 313},
      {"unreadable", {Reason("x", 2)}, -1, true, true, 416, 314},
  };
  for (const auto& c : cases) {
    // The same printer is rewritten for every row, so attributes a row does not want must be
    // erased, not just left unset. Otherwise the flag from "ready" would still be there in the
    // rows after it.
    vesk::Printer& bare = *World().FindPrinter("Bare");
    if (c.stateText) bare.attributes[Entry(109)] = {OidValue(36, kPaused)};
    else bare.attributes.erase(Entry(109));
    bare.attributes[Entry(108)] = {NumberValue(9, 1)};
    bare.attributes[Entry(100)] = c.reasons;
    if (c.readyFlag < 0) bare.attributes.erase(Entry(120));
    else bare.attributes[Entry(120)] = {NumberValue(34, c.readyFlag)};
    const size_t listed = c.stateText && !c.failStatus ? c.reasons.size() : 0;
    const std::string status = c.stateText && !c.failStatus ? "Paused" : "Unknown";
    // Shared by both dialogs. The caller passes the picture ids to look at, because 416 is asked
    // about only in the installed printer's dialog.
    const auto check = [&](owl::UiDriver& d, std::initializer_list<int> pictures, int image) {
      EXPECT_EQ(Visible(d, pictures), std::vector<int>{image});
      EXPECT_EQ(d.Text(312), status);
      EXPECT_EQ(d.Rows(311).size(), listed);
      // Bare keeps no job counters: the service counts its empty queue.
      EXPECT_EQ(d.Text(303), "0");
      d.Click(IDOK);
    };
    {
      SCOPED_TRACE(std::string("local: ") + c.what);
      // Set before the dialog is built, so that it is in place whenever the dialog reads the
      // status, and set again for the second dialog below.
      if (c.failStatus) TheFaults().FailNext("CvDPPrtGetStatus", -1, kCvDPErrBadReference);
      NLocalPrinterInfo dialog(nullptr, accessor_, PrinterRef(u"Bare"));
      ui().OnDialog(NLocalPrinterInfo::kTemplateName,
                    [&](owl::UiDriver& d, TDialog&) { check(d, {313, 415, 314, 416}, c.localImage); });
      EXPECT_EQ(dialog.Execute(), IDOK);
    }
    {
      SCOPED_TRACE(std::string("directory: ") + c.what);
      if (c.failStatus) TheFaults().FailNext("CvDPPrtGetStatus", -1, kCvDPErrBadReference);
      NGlobalPrinterInfo dialog(nullptr, accessor_, PrinterRef(u"Bare"));
      ui().OnDialog(NGlobalPrinterInfo::kTemplateName,
                    [&](owl::UiDriver& d, TDialog&) { check(d, {313, 415, 314}, c.globalImage); });
      EXPECT_EQ(dialog.Execute(), IDOK);
    }
  }
}

TEST_F(PrinterInfoDialogsTest, InstalledPrinterShowsItsRegisteredNameAndWhetherItIsTheDefault) {
  CvDSContext_T context = 0;
  ASSERT_EQ(CvDPNSrvGetNativeLodeContext(accessor_, &context), 0);
  // Gives the context a tree other than the printer's own, so that a dialog which failed to switch
  // to "T", or to switch back afterwards, would be noticed.
  ASSERT_EQ(CvDSSetContext(context, kCvDSCtxTreeName, u"ELSEWHERE"), 0);
  // Cleared after the setup, or the test's own CvDSSetContext call would appear in the order
  // checked below.
  TheCallLog().Clear();
  NLocalPrinterInfo dialog(nullptr, accessor_, PrinterRef(u"SalesLaser"));
  ui().OnDialog(NLocalPrinterInfo::kTemplateName, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Text(301), "SalesLaser");
    EXPECT_EQ(d.Text(309), "This is your default printer.");
    ExpectSalesLaser(d);
    EXPECT_EQ(Visible(d, {313, 415, 314, 416}), std::vector<int>{313});
    Render(dlg, "local_printer_info.png");
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  // The printer's tree is set for the status and job reads and only borrowed.
  std::vector<std::string> order;
  for (const CallEntry& e : TheCallLog().Entries()) {
    // Keeps just the part from "value=" onwards, so the comparison does not depend on the
    // arguments before it, such as the context handle.
    if (e.name == "CvDSSetContext" && e.args.find("value=") != std::string::npos) {
      order.push_back(e.args.substr(e.args.find("value=")));
    } else if (e.name == "CvDPPrtGetStatus" || e.name == "CvDPPrtGetAttributeSet") {
      order.push_back(e.name);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"value=\"T\"", "CvDPPrtGetStatus", "CvDPPrtGetAttributeSet",
                                             "CvDPPrtGetAttributeSet", "value=\"ELSEWHERE\""}));
  // The log shows that a restoring call was made; reading the name back shows that it took effect.
  char16_t tree[kCvDSMaxDNBuffer] = {};
  ASSERT_EQ(CvDSGetContext(context, kCvDSCtxTreeName, tree), 0);
  EXPECT_EQ(std::u16string(tree), u"ELSEWHERE");

  // Another installed printer, known only by address: no default text, the address texts.
  World().workstation.defaultPrinter = "plotter";
  NLocalPrinterInfo other(nullptr, accessor_, PrinterRef(u"Bare"));
  ui().OnDialog(NLocalPrinterInfo::kTemplateName, [&](owl::UiDriver& d, TDialog&) {
    EXPECT_EQ(d.Text(301), "Bare");
    EXPECT_EQ(d.Text(309), "");
    d.Click(IDOK);
  });
  EXPECT_EQ(other.Execute(), IDOK);
  NLocalPrinterInfo plotter(nullptr, accessor_, PrinterRef(u"Plotter"));
  ui().OnDialog(NLocalPrinterInfo::kTemplateName, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Text(301), "Plotter");
    EXPECT_EQ(d.Text(309), "This is your default printer.");  // registered names compare case-blind
    EXPECT_EQ(d.Text(304), "Not in the directory");
    EXPECT_EQ(d.Text(305), "Not in the directory");
    EXPECT_EQ(d.Text(306), "(Known by network address only)");
    Render(dlg, "local_printer_info_address.png");
    d.Click(IDOK);
  });
  EXPECT_EQ(plotter.Execute(), IDOK);
}

TEST_F(PrinterInfoDialogsTest, AgentKnownByAddressAndUnreadableRecord) {
  // The type 0 and IpxBytes(1) repeat what InfoWorld advertises for Plotter, so this reference
  // leads to that agent and its counters, 0 + 1 = 1.
  NGlobalPrinterInfo dialog(nullptr, accessor_, AddressRef(u"Plotter", IpxBytes(1), 0));
  ui().OnDialog(NGlobalPrinterInfo::kTemplateName, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Text(300), "Plotter");
    EXPECT_EQ(d.Text(304), "Not in the directory");
    EXPECT_EQ(d.Text(305), "Not in the directory");
    EXPECT_EQ(d.Text(306), "(Known by network address only)");
    EXPECT_EQ(d.Text(303), "1");
    // Plotter has a state text but no reasons, so the list is empty although the status was read.
    EXPECT_EQ(d.Rows(311), std::vector<std::string>{});
    Render(dlg, "global_printer_info_address.png");
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);

  // Neither the record nor a job counter can be read: "Unknown" in the four texts and the
  // template's count; the dialog still opens.
  TheFaults().FailNext("CvDPPrtGetPrinterInfo", -1, kCvDPErrBadReference);
  // Neither fault is set on CvDPPrtGetStatus, so the state text is still expected to read
  // "Paused".
  TheFaults().FailLater("CvDPPrtGetAttributeSet", 1, -1, kCvDPErrBadReference);
  NGlobalPrinterInfo failed(nullptr, accessor_, PrinterRef(u"SalesLaser"));
  ui().OnDialog(NGlobalPrinterInfo::kTemplateName, [&](owl::UiDriver& d, TDialog&) {
    // Even the name, 300, becomes "Unknown": it comes from the record, not from the name the
    // reference was made with.
    for (int id : {300, 304, 305, 306}) EXPECT_EQ(d.Text(id), "Unknown") << id;
    EXPECT_EQ(d.Text(312), "Paused");
    EXPECT_EQ(d.Text(303), "");
    d.Click(IDOK);
  });
  EXPECT_EQ(failed.Execute(), IDOK);
}

TEST_F(PrinterInfoDialogsTest, HelpTopicFollowsTheHelpFileTypeAndClosesWithTheDialog) {
  // The help paths are in module state that outlives the fixture, so a copy is taken here and put
  // back at the end.
  const ModuleState saved = TheModuleState();
  std::snprintf(TheModuleState().adminHelpPath, sizeof saved.adminHelpPath, "/nls/ADMIN.HLP");
  std::snprintf(TheModuleState().userHelpPath, sizeof saved.userHelpPath, "/nls/USER.HLP");
  std::snprintf(TheModuleState().migrationHelpPath, sizeof saved.migrationHelpPath, "/nls/MIGRATE.HLP");
  CvDPRef_T bare = PrinterRef(u"Bare");
  CvDPRef_T laser = PrinterRef(u"SalesLaser");
  CvDPRef_T job = JobRef(laser, World().FindPrinter("SalesLaser")->jobs.at(0).id);
  enum Kind { kDirectory, kInstalled, kJob };
  const struct {
    Kind kind;
    int32_t type;
    const char* file;
    // The topic depends on both the dialog and the help file type: the directory dialog uses 395
    // for types 1 and 3 but 435 for type 2, while the installed one uses 435 for both types tried.
    unsigned long topic;
  } cases[] = {{kDirectory, 1, "/nls/ADMIN.HLP", 395}, {kDirectory, 2, "/nls/USER.HLP", 435},
               {kDirectory, 3, "/nls/MIGRATE.HLP", 395}, {kInstalled, 1, "/nls/ADMIN.HLP", 435},
               {kInstalled, 2, "/nls/USER.HLP", 435},    {kJob, 2, "/nls/USER.HLP", 290}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " type " + std::to_string(c.type));
    // Cleared for every row, because the check below expects exactly three calls from one dialog.
    ClearWinHelpCalls();
    {
      // Declared inside the block so that the dialog is destroyed before the calls are read. By
      // then its help must have been closed, whether that happens on closing or on destruction.
      std::unique_ptr<VeskTDialog> dialog;
      TResId id(NGlobalPrinterInfo::kTemplateName);
      if (c.kind == kDirectory) {
        dialog = std::make_unique<NGlobalPrinterInfo>(nullptr, accessor_, bare);
      } else if (c.kind == kInstalled) {
        dialog = std::make_unique<NLocalPrinterInfo>(nullptr, accessor_, bare);
        id = TResId(NLocalPrinterInfo::kTemplateName);
      } else {
        dialog = std::make_unique<TDocDetailsDialog>(accessor_, nullptr, laser, job, nullptr, nullptr, nullptr, 0);
        id = TResId(TDocDetailsDialog::kTemplateId);
      }
      // Has to come before Execute, since the handler asks for help while the dialog is running.
      dialog->SetHelpFileType(c.type);
      ui().OnDialog(id, [&](owl::UiDriver& d, TDialog& dlg) {
        // Help is asked for in two ways, by the button and by the F1 message, and each must
        // produce its own HELP_CONTEXT call with the same topic. The job dialog is clicked with
        // the same button id as the printer dialogs.
        d.Click(PrinterInfoDialog::kHelpId);
        dlg.SendMessage(kCvAF1HelpMessage, 0, 0);
        d.Click(IDOK);
      });
      EXPECT_EQ(dialog->Execute(), IDOK);
    }
    const std::vector<WinHelpCall> calls = WinHelpCalls();
    // An ASSERT, because the lines below index calls[0] to calls[2].
    ASSERT_EQ(calls.size(), 3u);
    for (int i : {0, 1}) {
      EXPECT_EQ(calls[i].file, c.file);
      EXPECT_EQ(calls[i].command, HELP_CONTEXT);
      EXPECT_EQ(calls[i].data, c.topic);
    }
    EXPECT_EQ(calls[2].file, c.file);
    EXPECT_EQ(calls[2].command, HELP_QUIT);
  }
  TheModuleState() = saved;
}

TEST_F(PrinterInfoDialogsTest, ViewersOpenTheInformationDialogOfTheirKind) {
  NViewer& installed = Make(NVInstalled);
  // Only this viewer is given a type. The directory viewer keeps what it starts with, expected to
  // be 1, so the table shows both a passed-on value and the default.
  installed.SetHelpFileType(2);
  installed.Refresh(1);
  NViewer& directory = Make(NVDirectory);
  directory.Refresh(1);
  const struct {
    NViewer* viewer;
    const char* dialog;
    int32_t helpType;
  } cases[] = {{&installed, NLocalPrinterInfo::kTemplateName, 2}, {&directory, NGlobalPrinterInfo::kTemplateName, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Kept outside the handler because the dialog is gone when DisplayInfo returns and the name is
    // compared.
    std::string shown;
    ui().OnDialog(c.dialog, [&](owl::UiDriver& d, TDialog& dlg) {
      shown = d.Text(PrinterInfoDialog::kNameId);
      // A cast to a reference throws if the dialog is not a VeskTDialog, so a wrong type cannot
      // pass unnoticed.
      EXPECT_EQ(dynamic_cast<VeskTDialog&>(dlg).GetHelpFileType(), c.helpType);
      d.Click(IDOK);
    });
    // The selection matters because DisplayInfo(-1) stands for the selected row; the name shown
    // must be that of row 1.
    c.viewer->SelectItem(1);
    char label[64] = {};
    c.viewer->GetName(label, sizeof label, 1);
    EXPECT_EQ(c.viewer->DisplayInfo(-1), kNVOk);
    EXPECT_EQ(shown, label);
    // A row past the end and a null printer reference both return kNVNoRow. No handler is
    // registered for them, as no dialog should open.
    EXPECT_EQ(c.viewer->DisplayInfo(99), kNVNoRow);
    EXPECT_EQ(c.viewer->DisplayPrinterInfo(nullptr), kNVNoRow);
  }
  NViewer& jobs = Make(NVJobs, PrinterRef(u"SalesLaser"));
  jobs.Refresh(1);
  ui().OnDialog(TDocDetailsDialog::kTemplateId, [](owl::UiDriver& d, TDialog&) {
    EXPECT_EQ(d.Text(TDocDetailsDialog::kNameId), "notes.txt");
    d.Click(IDOK);
  });
  EXPECT_EQ(jobs.DisplayInfo(1), kNVOk);
  // Zero means every registered handler was used, so each expected dialog did open.
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(PrinterInfoDialogsTest, JobDetailsShowTheCallersValuesAndTheJobsStateReasons) {
  CvDPRef_T printer = PrinterRef(u"SalesLaser");
  const std::vector<vesk::Job>& queue = World().FindPrinter("SalesLaser")->jobs;
  // std::tm counts years from 1900 and months from 0, so 126, 2 and 7 mean 7 March 2026, shown as
  // "3/7/2026" without padding. The time is padded: 9 and 5 become "09:05".
  std::tm submitted{};
  submitted.tm_year = 126;
  submitted.tm_mon = 2;
  submitted.tm_mday = 7;
  submitted.tm_hour = 9;
  submitted.tm_min = 5;
  char name[] = "quarterly report.pdf";
  char owner[] = "alice";
  // 4294967295 is the largest unsigned 32-bit value; formatted as a signed 32-bit number it would
  // come out as -1.
  TDocDetailsDialog dialog(accessor_, nullptr, printer, JobRef(printer, queue.at(0).id), name, owner,
                           &submitted, 4294967295ul);
  ui().OnDialog(TDocDetailsDialog::kTemplateId, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Text(832), "quarterly report.pdf");
    EXPECT_EQ(d.Text(815), "alice");
    EXPECT_EQ(d.Text(831), "3/7/2026");
    EXPECT_EQ(d.Text(818), "09:05");
    EXPECT_EQ(d.Text(822), "4294967295");
    EXPECT_EQ(d.Text(833), "Held");
    // Case-blind text order; the reason without a display text is left out.
    EXPECT_EQ(d.Rows(811), (std::vector<std::string>{"After hours only", "Held by the operator",
                                                     "waiting for the printer"}));
    EXPECT_TRUE(d.IsVisible(834));
    Render(dlg, "job_details.png");
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);

  // A job without reasons and without a known time; then one whose status cannot be read.
  std::tm unknown{};
  // Year 0 after adding 1900, the mark for an unknown time: both the date and the time text must
  // then stay empty.
  unknown.tm_year = -1900;
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "status fails" : "no reasons");
    if (fail) TheFaults().FailNext("CvDPJobGetStatus", -1, kCvDPErrBadReference);
    // The queue calls this job "notes.txt", yet the name text is expected to be empty: name and
    // owner come from the caller's arguments, and null gives an empty text. The status does come
    // from the job, "Pending" when it can be read and "Unknown" when not.
    TDocDetailsDialog plain(accessor_, nullptr, printer, JobRef(printer, queue.at(1).id), nullptr, nullptr,
                            &unknown, 0);
    ui().OnDialog(TDocDetailsDialog::kTemplateId, [&](owl::UiDriver& d, TDialog&) {
      EXPECT_EQ(d.Text(832), "");
      EXPECT_EQ(d.Text(831), "");
      EXPECT_EQ(d.Text(818), "");
      EXPECT_EQ(d.Text(822), "0");
      EXPECT_EQ(d.Text(833), fail ? "Unknown" : "Pending");
      EXPECT_EQ(d.Rows(811), std::vector<std::string>{});
      d.Click(IDOK);
    });
    EXPECT_EQ(plain.Execute(), IDOK);
  }
}

}  // namespace
}  // namespace vesk::test
