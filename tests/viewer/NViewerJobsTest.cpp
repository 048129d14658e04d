// The job list of one printer: the filters, the rights, every job operation with its
// refusal, cancelling with its box and the dialogs' entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewerFixture.h"
#include "controls/NDesignerButton.h"
#include "controls/NIncDec.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "owl/Icon.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "win/WinMessages.h"

namespace vesk::test {
namespace {

// Drives a job viewer over a small world and checks each operation twice: by what the viewer shows
// and by what the world's queue holds. The fixture makes the viewer, sets its filter and lists the
// jobs; tests then act on zero-based rows and read the queue, the call log or the scripted
// dialogs. A derived fixture swaps in a world where alice is an operator, so the same calls
// succeed that are refused to a plain user. Dialog answers are registered before the call that
// opens the dialog.
const std::string kAlice = "CN=alice.OU=Sales.O=Acme";
const std::string kBob = "CN=bob.OU=Sales.O=Acme";

// Laser holds a.doc (alice), b.doc (bob), c.doc (alice) and a completed, retained d.doc
// (alice); Spare is an empty printer. alice is logged in; `operatorAlice` makes her an
// operator of Laser.
vesk::World JobWorld(bool operatorAlice = false) {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales");
  // The call names no printer, so it has to stand between the Laser and Spare lines to apply to
  // Laser.
  if (operatorAlice) b.DirAttribute("Operators", DirText(kAlice, 1));
  b.Job("a.doc", kAlice).Job("b.doc", kBob).Job("c.doc", kAlice).Job("d.doc", kAlice, "completed");
  b.Printer("Spare").WithDirectoryObject("Sales");
  return b.Build();
}

// Stands in for the job dialogs: answers as told and remembers what it was shown.
class ScriptedJobDialogs : public NViewerJobDialogs {
 public:
  // An answer of 0 plays a cancelled dialog: the position is still written, but the result is
  // false. A positive answer is both the acceptance and the new one-based place, and it is not
  // held to the bounds given.
  bool Reorder(NViewer&, const char* label, int position, int lowest, int highest,
               int* newPosition) override {
    shownLabel = label;
    shown = {position, lowest, highest};
    *newPosition = answer;
    return answer > 0;
  }
  // Moves nothing itself; it only records a label such as "b.doc@Laser copy" for the test to
  // compare.
  int MoveOrCopy(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char* jobName,
                 const char* source, int copy) override {
    shownLabel = std::string(jobName) + "@" + source + (copy ? " copy" : " move");
    return 0;
  }
  bool JobDetails(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, const char* jobName, const char* owner,
                  const std::tm&, uint32_t) override {
    shownLabel = std::string(jobName) + " " + owner;
    return true;
  }
  bool JobProperties(NViewer& viewer, AccessorRef_T, CvDPRef_T, CvDPRef_T, uint32_t rights,
                     const char*) override {
    pausedWhileShown = viewer.IsSelectedPaused();
    shownRights = rights;
    return answer > 0;
  }
  // Reorder uses this as the new place, JobProperties only as yes or no; the other two dialogs
  // ignore it. It can be changed between calls while the viewer keeps the same dialogs.
  int answer = 0;
  std::string shownLabel;
  std::vector<int> shown;
  int pausedWhileShown = -1;
  uint32_t shownRights = 0;
};

class NViewerJobsTest : public ViewerTest {
 protected:
  // The world is a parameter so that a derived fixture can supply its own while keeping the
  // helpers below.
  explicit NViewerJobsTest(vesk::World world = JobWorld()) : ViewerTest(std::move(world)) {}
  // The filter is set before the Refresh so that the listing the test sees is made with it. Each
  // call makes another viewer on the same printer.
  NViewer& Jobs(uint32_t filter = kJobFilterAll) {
    NViewer& v = Make(NVJobs, PrinterRef(u"Laser"));
    v.SetJobFilter(filter);
    v.Refresh(1);
    return v;
  }
  vesk::Printer& Laser() { return *World().FindPrinter("Laser"); }
  // Reads the world, not the viewer, so the completed d.doc counts here: the queue starts with
  // four names where an unflagged viewer shows three.
  std::vector<std::string> QueueNames(const char* printer = "Laser") {
    std::vector<std::string> names;
    for (const vesk::Job& j : World().FindPrinter(printer)->jobs) names.push_back(j.name);
    return names;
  }
  // Has no effect until a test passes it to SetJobDialogs; before that the viewer runs its own
  // dialogs or reports that it has none.
  ScriptedJobDialogs dialogs_;
};

TEST_F(NViewerJobsTest, FiltersChooseTheJobsAndTheListingFlag) {
  struct Case {
    uint32_t filter;
    std::vector<std::string> names;
    const char* flag;
  };
  const Case cases[] = {
      {kJobFilterAll, {"a.doc", "b.doc", "c.doc"}, "flags=0"},
      {kJobFilterMine, {"a.doc", "c.doc"}, "flags=0"},
      {kJobFilterAllFlagged, {"a.doc", "b.doc", "c.doc", "d.doc"}, "flags=1"},
      {kJobFilterMineFlagged, {"a.doc", "c.doc", "d.doc"}, "flags=1"},
      {77, {"a.doc", "b.doc", "c.doc"}, "flags=0"},  // any other value lists everything
  };
  for (const Case& c : cases) {
    // Cleared before the viewer is made, so the listing arguments picked out below belong to this
    // case and not to the one before.
    TheCallLog().Clear();
    NViewer& v = Jobs(c.filter);
    EXPECT_EQ(Column(v, 1), c.names) << "filter " << c.filter;
    std::string args;
    for (const CallEntry& e : TheCallLog().Entries()) {
      if (e.name == "CvDPPrtListJobs") args = e.args;
    }
    EXPECT_NE(args.find(c.flag), std::string::npos) << args;
    bool filtered = c.filter == kJobFilterMine || c.filter == kJobFilterMineFlagged;
    // Only the two "mine" filters hand the listing a filter. For them "filter=null" must be absent
    // and both sides are true; for the others it must be present and both sides are false.
    EXPECT_EQ(args.find("filter=null") == std::string::npos, filtered) << args;
    Destroy(v);
  }
}

TEST_F(NViewerJobsTest, RowsShowPositionNameStateOwnerSizeAndBlanksForAnUnknownTime) {
  NViewer& v = Jobs();
  // Positions are shown from 1, while the row arguments in these calls count from 0.
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Cell(v, 1, 3), kBob);
  EXPECT_EQ(Cell(v, 0, 5), " ");
  EXPECT_EQ(Cell(v, 0, 6), " ");
  EXPECT_NE(v.GetTable()->GetCellBitmap(0, 0), nullptr);
  EXPECT_EQ(v.GetTable()->GetSelectedRow(), 0);

  unsigned long id = 0;
  EXPECT_EQ(v.GetJobID(&id, 1), kNVOk);
  EXPECT_EQ(id, Laser().jobs[1].id);
  EXPECT_EQ(v.GetJobID(&id, 7), kNVNoRow);
  // A missing row overwrites the id with -1, so the value from the successful call before it
  // cannot be taken for an answer.
  EXPECT_EQ(id, static_cast<unsigned long>(-1));
  // Four bytes hold three characters and the terminator, so "a.doc" is cut to "a.d" and the call
  // still reports success.
  char name[4];
  EXPECT_EQ(v.GetJobName(name, 0, sizeof(name)), kNVOk);
  EXPECT_STREQ(name, "a.d");
}

// Listed names and owners reach both views in the local charset, short or long, 7-bit or
// not, as the library's own conversion gives them.
TEST_F(NViewerJobsTest, ListedTextsAreShownInTheLocalCharsetWhateverTheirLength) {
  auto repeat = [](const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
  };
  struct Text {
    std::string utf8;
    std::u16string utf16;
  };
  // Each pair spells one text twice: the UTF-8 goes into the world's job, the UTF-16 into the
  // library's conversion that gives the expected result. The last name is 200 characters but 400
  // bytes of UTF-8, so its lengths differ between the two.
  const Text names[] = {
      {"plain.pdf", u"plain.pdf"},
      {"Gr\u00f6\u00dfe \u00c4nderung.pdf", u"Gr\u00f6\u00dfe \u00c4nderung.pdf"},
      {repeat("x", 300) + ".pdf", std::u16string(300, u'x') + u".pdf"},  // longer than a line of stack
      {repeat("\u00e9", 200), std::u16string(200, u'\u00e9')},
  };
  const Text owner{"CN=j\u00f6rg.OU=Sales.O=Acme", u"CN=j\u00f6rg.OU=Sales.O=Acme"};
  for (const Text& n : names) {
    // A copy of a.doc keeps its state, so the new job passes the same filter. The id must then be
    // made unique: with four jobs already there, the first copy makes five and gets 905, the last
    // gets 908.
    Laser().jobs.push_back(Laser().jobs.front());
    Laser().jobs.back().id = 900 + static_cast<uint32_t>(Laser().jobs.size());
    Laser().jobs.back().name = n.utf8;
    Laser().jobs.back().owner = owner.utf8;
  }
  // The converted text is allocated by the library, so it is copied out and released with MyFree.
  // A null result becomes an empty string.
  auto local = [&](const std::u16string& text) {
    char* out = nullptr;
    EXPECT_EQ(HeyUnicodeToLocal(accessor_, text.c_str(), &out), 0);
    std::string copy = out != nullptr ? out : "";
    MyFree(out);
    return copy;
  };
  NViewer& v = Jobs();
  // The completed d.doc stands before the added jobs in the queue but is not listed, so they begin
  // at row 3 and the count is 3 + 4 = 7.
  ASSERT_EQ(v.GetCount(), 3 + static_cast<int>(std::size(names)));
  for (size_t i = 0; i < std::size(names); ++i) {
    const int row = 3 + static_cast<int>(i);
    const std::string expected = local(names[i].utf16);
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(v, row, 1), expected);
    EXPECT_EQ(Cell(v, row, 3), local(owner.utf16));
    // Filled with a nonzero byte so that a terminator the viewer failed to write would show as
    // extra characters instead of being hidden by zeroed memory.
    std::vector<char> buffer(expected.size() + 8, '\x7f');
    EXPECT_EQ(v.GetName(buffer.data(), static_cast<int>(buffer.size()), row), kNVOk);
    EXPECT_EQ(std::string(buffer.data()), expected);
    TIcon* icon = nullptr;
    EXPECT_EQ(v.GetIconView()->GetItemInfo(row, buffer.data(), &icon), 0);
    EXPECT_EQ(std::string(buffer.data()), expected);
    EXPECT_NE(icon, nullptr);
  }
}

TEST_F(NViewerJobsTest, JobRightsFollowOwnership) {
  NViewer& v = Jobs();
  EXPECT_EQ(v.GetRightsWord(), kRightsUser);  // no role at all
  std::vector<unsigned long> rights;
  for (int row = 0; row < 3; ++row) {
    // Starts at 99 so that the 0 expected for bob's row must have been written by the call.
    unsigned long r = 99;
    EXPECT_EQ(v.GetJobRights(&r, row), kNVOk);
    rights.push_back(r);
  }
  EXPECT_EQ(rights, (std::vector<unsigned long>{kJobRightsOwner, 0, kJobRightsOwner}));
  unsigned long r = 0;
  EXPECT_EQ(v.GetJobRights(&r, 9), kNVNoRow);
}

class NViewerOperatorJobsTest : public NViewerJobsTest {
 protected:
  NViewerOperatorJobsTest() : NViewerJobsTest(JobWorld(true)) {}
};

TEST_F(NViewerOperatorJobsTest, OperatorRightsCoverEveryRowAndAnyRowNumber) {
  NViewer& v = Jobs();
  EXPECT_EQ(v.GetRightsWord(), kRightsOperator);
  unsigned long r = 0;
  EXPECT_EQ(v.GetJobRights(&r, 1), kNVOk);
  EXPECT_EQ(r, kRightsOperator);
  EXPECT_EQ(v.GetJobRights(&r, 99), kNVOk);  // the viewer's word, row or not
  // The row keeps job rights of its own, apart from the viewer-wide word that GetJobRights
  // returned above.
  EXPECT_EQ(v.GetItemInfoPtr(1)->rights, kJobRightsOperator);
}

TEST_F(NViewerJobsTest, WritableAgentGivesEveryRight) {
  Laser().agentAttributesWritable = true;
  NViewer& v = Jobs();
  EXPECT_EQ(v.GetRightsWord(), 7u);
}

TEST_F(NViewerJobsTest, OwnerOperationsSucceedOnOwnJobsAndAreRefusedOnOthers) {
  NViewer& v = Jobs();
  struct Case {
    const char* what;
    int (NViewer::*op)(int);
    int row;
    int expected;
  };
  const Case cases[] = {
      {"pause own", &NViewer::PauseJob, 0, kNVOk},
      {"resume own", &NViewer::ResumeJob, 0, kNVOk},
      {"pause bob's", &NViewer::PauseJob, 1, kNVRefused},
      {"resume bob's", &NViewer::ResumeJob, 1, kNVRefused},
      {"promote own (operators only)", &NViewer::PromoteJob, 2, kNVRefused},
      {"interrupt own (operators only)", &NViewer::InteruptJob, 2, kNVRefused},
      {"reprint bob's", &NViewer::ReprintJob, 1, kNVRefused},
      {"no such row", &NViewer::PauseJob, 5, kNVNoRow},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, because the successful pause and resume ahead of the refusals may
    // change the world legitimately.
    vesk::World before = World();
    EXPECT_EQ((v.*c.op)(c.row), c.expected) << c.what;
    if (c.expected != kNVOk) {
      EXPECT_EQ(World().printers, before.printers) << c.what << " changed the world";
    }
  }
  EXPECT_EQ(v.PauseJob(0), kNVOk);
  EXPECT_EQ(Laser().jobs[0].state, "paused");
  // Reprinting appends a copy and leaves the original in place: four jobs become five, with c.doc
  // last.
  EXPECT_EQ(v.ReprintJob(2), kNVOk);
  EXPECT_EQ(QueueNames().back(), "c.doc");
  EXPECT_EQ(QueueNames().size(), 5u);

  NViewer& notJobs = Make(NVInstalled);
  EXPECT_EQ(notJobs.PauseJob(0), kNVWrongKind);
}

TEST_F(NViewerOperatorJobsTest, OperatorOperationsReorderTheQueueAndMoveOrCopyJobs) {
  NViewer& v = Jobs();
  EXPECT_EQ(v.PromoteJob(2), kNVOk);
  EXPECT_EQ(QueueNames()[0], "c.doc");
  // Rows are addressed by number, so the viewer must list again after the promotion. Only then is
  // row 1 a.doc, in the order c.doc, a.doc, b.doc.
  v.Refresh(1);
  EXPECT_EQ(v.InteruptJob(1), kNVOk);  // a.doc prints now
  EXPECT_EQ(Laser().jobs[0].name, "a.doc");
  EXPECT_EQ(Laser().jobs[0].state, "printing");

  v.Refresh(1);
  ASSERT_EQ(Cell(v, 0, 1), "a.doc");
  void* job = nullptr;
  // The rows now read a.doc, c.doc, b.doc. Row 0 is refused for its printing state although alice
  // is an operator, and row 2 moves b.doc.
  EXPECT_EQ(v.MoveJob(PrinterRef(u"Spare"), &job, 0), kNVRefused);  // printing: cannot move
  EXPECT_EQ(v.MoveJob(PrinterRef(u"Spare"), &job, 2), kNVOk);
  EXPECT_EQ(QueueNames("Spare"), (std::vector<std::string>{"b.doc"}));
  void* copy = nullptr;
  EXPECT_EQ(v.CopyJob(&copy, PrinterRef(u"Spare"), 1), kNVOk);
  EXPECT_NE(copy, nullptr);
  EXPECT_EQ(QueueNames("Spare").size(), 2u);
  // The caller owns the reference to the copy and gives it back; the release takes the address of
  // a typed reference, hence the local variable.
  CvDPRef_T copyRef = static_cast<CvDPRef_T>(copy);
  CvDPJobReleaseRef(accessor_, &copyRef);
}

TEST_F(NViewerJobsTest, CancellingTheSelectedLastRowSelectsTheNewLastAndClosesUpPositions) {
  NViewer& v = Jobs(kJobFilterMine);  // a.doc, c.doc
  v.GetTable()->SelectRow(1);
  // The second argument 0 cancels without asking; 1 would bring up the confirmation box first.
  EXPECT_EQ(v.CancelJob(1, 0), kNVOk);
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"a.doc"}));
  EXPECT_EQ(v.GetTable()->GetSelectedRow(), 0);
  EXPECT_EQ(QueueNames(), (std::vector<std::string>{"a.doc", "b.doc", "d.doc"}));

  NViewer& all = Jobs();  // a.doc, b.doc
  EXPECT_EQ(all.CancelJob(0, 0), kNVOk);
  EXPECT_EQ(Column(all, 0), (std::vector<std::string>{"1"}));  // b.doc moved up
  EXPECT_EQ(all.GetIconView()->GetCount(), 1);
}

TEST_F(NViewerJobsTest, CancelAsksFirstAndARefusalLeavesRowsAndViewsInStep) {
  NViewer& v = Jobs();
  ui().AnswerMessageBox(IDCANCEL);
  // Declining the box counts as success, not as a refusal, so only the unchanged rows and queue
  // tell that nothing was cancelled.
  EXPECT_EQ(v.CancelJob(0, 1), kNVOk);
  EXPECT_EQ(v.GetCount(), 3);
  EXPECT_EQ(QueueNames().size(), 4u);

  ui().AnswerMessageBox(IDOK);
  EXPECT_EQ(v.CancelJob(1, 1), kNVRefused);  // bob's
  EXPECT_EQ(v.GetCount(), 3);
  EXPECT_EQ(v.GetTable()->GetRowCount(), 3);
  EXPECT_EQ(v.GetIconView()->GetCount(), 3);
  EXPECT_EQ(Cell(v, 1, 1), "b.doc");
  void* job = nullptr;
  // The refused job's reference must still lead back to its row, here 1 counting from 0.
  EXPECT_EQ(v.GetJobRef(&job, 1), kNVOk);
  EXPECT_EQ(v.GetJobPosition(job), 1);
  ui().ExpectAllAnswered();

  // An invented handle that is only looked up among the rows; failing to match gives a refusal,
  // not the missing-row code.
  void* stranger = reinterpret_cast<void*>(0x10);
  EXPECT_EQ(v.CancelJob(stranger, 0), kNVRefused);  // no row holds it
}

TEST_F(NViewerJobsTest, ReorderDialogBoundsAndTheJobToFollow) {
  NViewer& v = Jobs();
  v.SetJobDialogs(&dialogs_);

  dialogs_.answer = 0;  // cancelled
  EXPECT_EQ(v.ReOrderJob(2), kNVOk);
  EXPECT_EQ(dialogs_.shownLabel, "c.doc");
  // The values are the current place, the lowest and the highest. A plain user's lowest is the
  // job's own place 3, and the highest is 3 because three jobs are listed.
  EXPECT_EQ(dialogs_.shown, (std::vector<int>{3, 3, 3}));  // not an operator: never earlier
  EXPECT_EQ(TheCallLog().Count("CvDPJobReorder"), 0u);

  dialogs_.answer = 1;  // to the front: follow no job
  v.ReOrderJob(2);
  std::string args;
  for (const CallEntry& e : TheCallLog().Entries()) {
    if (e.name == "CvDPJobReorder") args = e.args;
  }
  // 4294967295 is -1 as an unsigned 32-bit number and means that no job goes before this one. Only
  // the request is checked here, not its outcome.
  EXPECT_NE(args.find("after=4294967295"), std::string::npos) << args;
}

TEST_F(NViewerOperatorJobsTest, ReorderMovesUpAfterTheJobBeforeTheNewPlace) {
  NViewer& v = Jobs();
  v.SetJobDialogs(&dialogs_);
  // Moving up, the job to follow is the one just before the new place: for place 2 that is the job
  // at place 1.
  dialogs_.answer = 2;  // c.doc from 3 to 2: after a.doc
  EXPECT_EQ(v.ReOrderJob(2), kNVOk);
  EXPECT_EQ(dialogs_.shown, (std::vector<int>{3, 1, 3}));
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"a.doc", "c.doc", "b.doc"}));
  // Moving down, the job at the new place itself is followed, since those between close up once
  // a.doc leaves. From a.doc, c.doc, b.doc, following b.doc at place 3 gives c.doc, b.doc, a.doc.
  dialogs_.answer = 3;  // a.doc from 1 to 3: after the job now third
  EXPECT_EQ(v.ReOrderJob(0), kNVOk);
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"c.doc", "b.doc", "a.doc"}));
}

// Without job dialogs from the host the viewer asks with its own position dialog.
TEST_F(NViewerOperatorJobsTest, ReorderByTheViewersOwnDialog) {
  NViewer& v = Jobs();
  ui().OnDialog(830, [](owl::UiDriver& d, TDialog&) {
    EXPECT_EQ(d.Text(832), "c.doc");
    // The control opens at the job's present place, 3, so three clicks would reach 0 if the lower
    // bound did not hold it at 1.
    auto& position = d.Get<NIncDec>(837);
    d.Click(*position.GetDownButton());  // 3 to 2
    d.Click(*position.GetDownButton());  // to 1
    d.Click(*position.GetDownButton());  // not below the first place
    d.Click(IDOK);
  });
  EXPECT_EQ(v.ReOrderJob(2), kNVOk);
  EXPECT_EQ(QueueNames(), (std::vector<std::string>{"c.doc", "a.doc", "b.doc", "d.doc"}));
  // Cancelled: the queue stays and nothing is asked of the printer.
  TheCallLog().Clear();
  ui().OnDialog(830, [](owl::UiDriver& d, TDialog&) { d.Click(IDCANCEL); });
  EXPECT_EQ(v.ReOrderJob(0), kNVOk);
  EXPECT_EQ(TheCallLog().Count("CvDPJobReorder"), 0u);
  EXPECT_EQ(QueueNames(), (std::vector<std::string>{"c.doc", "a.doc", "b.doc", "d.doc"}));
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(NViewerJobsTest, MoveAndCopyDialogsAreShownTheJobAndItsPrinter) {
  NViewer& v = Jobs();
  // Without the host's dialogs the library's own is run.
  ui().OnDialog("Move_Dialog", [](owl::UiDriver& d, TDialog&) {
    EXPECT_EQ(d.Text(100), "a.doc");
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(v.MoveJob(0), kNVOk);
  EXPECT_EQ(QueueNames(), (std::vector<std::string>{"a.doc", "b.doc", "c.doc", "d.doc"}));
  v.SetJobDialogs(&dialogs_);
  EXPECT_EQ(v.CopyJob(1), kNVOk);
  EXPECT_EQ(dialogs_.shownLabel, "b.doc@Laser copy");
  // A missing row is reported without opening a dialog, and the busy state must be clear again
  // after this early return too.
  EXPECT_EQ(v.MoveJob(9), kNVNoRow);
  EXPECT_EQ(v.IsLibBusy(), 0);
}

TEST_F(NViewerJobsTest, InformationAndPropertiesEntryPoints) {
  NViewer& v = Jobs();
  void* job = nullptr;
  ASSERT_EQ(v.GetJobRef(&job, 0), kNVOk);
  EXPECT_EQ(v.DisplayJobInfo(reinterpret_cast<void*>(0x10)), kNVJobNotShown);
  ui().OnDialog(810, [](owl::UiDriver& d, TDialog&) {
    EXPECT_EQ(d.Text(832), "a.doc");
    EXPECT_EQ(d.Text(815), kAlice);
    d.Click(IDOK);
  });
  EXPECT_EQ(v.DisplayJobInfo(job), kNVOk);
  // The same unknown handle gets a different code here than from DisplayJobInfo, so callers cannot
  // treat the two alike.
  EXPECT_EQ(v.DisplayJobProperties(reinterpret_cast<void*>(0x10)), kNVWrongKind);
  // Unlike job information, properties have no dialog in the viewer to fall back on, so without
  // the host's this code comes back.
  EXPECT_EQ(v.DisplayJobProperties(job), kNVNoDialog);
  EXPECT_EQ(Laser().jobs[0].state, "pending");  // paused for the dialog, resumed after

  v.SetJobDialogs(&dialogs_);
  EXPECT_EQ(v.DisplayJobInfo(job), kNVOk);
  EXPECT_EQ(dialogs_.shownLabel, "a.doc " + kAlice);
  dialogs_.answer = 1;
  ASSERT_EQ(v.GetJobRef(&job, 0), kNVOk);
  EXPECT_EQ(v.DisplayJobProperties(job), kNVOk);
  EXPECT_EQ(dialogs_.shownRights, kJobRightsOwner);
  EXPECT_EQ(Laser().jobs[0].state, "pending");
  // The log covers the whole test, so the pauses of both properties calls, the one without a
  // dialog and the accepted one, must each be matched by a resume.
  EXPECT_EQ(TheCallLog().Count("CvDPJobPause"), TheCallLog().Count("CvDPJobResume"));
}

TEST_F(NViewerJobsTest, SelectedPausedAndFilterAnswerOnlyForJobViewers) {
  NViewer& v = Jobs();
  EXPECT_EQ(v.IsSelectedPaused(), 0);
  EXPECT_EQ(v.PauseJob(0), kNVOk);
  // The pause changes the job in the queue; the listing brings the new state into the row that
  // IsSelectedPaused is asked about.
  v.Refresh(1);
  EXPECT_EQ(v.IsSelectedPaused(), 1);
  NViewer& printers = Make(NVInstalled);
  // A third answer, beside 0 for not paused and 1 for paused, given by a viewer that holds no
  // jobs.
  EXPECT_EQ(printers.IsSelectedPaused(), 2);
  EXPECT_EQ(printers.SetJobFilter(kJobFilterMine), kNVWrongKind);
}

TEST_F(NViewerJobsTest, JobViewerWithoutPrinterIsNotSetUp) {
  // The object is still made and may be called, but job operations answer with the wrong-kind code
  // even though its kind is NVJobs.
  NViewer& v = Make(NVJobs, nullptr);
  EXPECT_FALSE(v.IsSetUp());
  EXPECT_EQ(v.PauseJob(0), kNVWrongKind);
  EXPECT_EQ(v.GetCount(), 2);
}

}  // namespace
}  // namespace vesk::test
