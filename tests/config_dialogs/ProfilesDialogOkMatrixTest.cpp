// The profiles dialog's OK in each mode, failing at each client call and allocation it makes
// in turn: the dialog says so and stays open with what the user typed, and a second OK in
// the same dialog stores it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigDialogFixture.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIncDec.h"
#include "printsvc/CvDPJob.h"
#include "support/FaultMatrix.h"
#include "support/ui/DialogOkWrite.h"

namespace vesk::test {
namespace {

// The job dialog borrows a job reference, made before it and released after it.
struct JobReference {
  AccessorRef_T accessor;
  CvDPRef_T job = nullptr;
  JobReference(AccessorRef_T a, CvDPRef_T printer, uint32_t id) : accessor(a) {
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(a, printer, id, &job), 0);
  }
  ~JobReference() { CvDPJobReleaseRef(accessor, &job); }
};

struct JobProfilesDialog : private JobReference, public TProfilesDialog {
  JobProfilesDialog(AccessorRef_T a, CvDPRef_T printer, uint32_t id)
      : JobReference(a, printer, id), TProfilesDialog(nullptr, a, printer, JobReference::job, 0x2, "Report", 0) {}
};

// A configuration written again is stored last, and defaults put back without attributes
// read as absent ones.
void Unordered(vesk::World& w) {
  for (vesk::Printer& p : w.printers) {
    std::erase_if(p.defaultObjects, [](const vesk::DefaultObject& o) { return o.attributes.empty(); });
    std::sort(p.jobConfigurations.begin(), p.jobConfigurations.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
  }
}

struct Typed {
  int id;
  const char* text;
};

// The positions of the defaults' follow-up: reading the stored configurations again,
// fitting each to the new locks and limits, and putting it back.
const std::vector<std::string> kFollowUpIgnored = {
    "CvDPASAddAttrValue #7", "CvDPASAddAttrValue #8", "CvDPASAddAttrValue #9",
    "CvDPASAddAttribute #14", "CvDPASAddAttribute #15", "CvDPASAddAttribute #16",
    "CvDPASCreateRef #5", "CvDPASCreateRef #6", "CvDPASCreateRef #7", "CvDPASCreateRef #8",
    "CvDPASSetAVPByAttributeId #2", "CvDPASSetAVPByAttributeId #3", "CvDPASSetAVPByAttributeId #18",
    "CvDPASSetAVPByAttributeId #19", "CvDPPrtAddJobConfig #1", "CvDPPrtAddJobConfig #2",
    "CvDPPrtGetJobConfig #1", "CvDPPrtGetJobConfig #2", "CvDPPrtListJobConfigs #1",
    "CvDPPrtRemoveJobConfig #1", "CvDPPrtRemoveJobConfig #2", "allocation #8", "allocation #9",
    "allocation #10", "allocation #11", "allocation #12", "allocation #13", "allocation #14",
    "allocation #15", "allocation #16", "allocation #17", "allocation #18", "allocation #19",
};

class ProfilesDialogOkMatrixTest : public ConfigDialogTest {
 protected:
  WriteScenario Scenario(std::string name, std::function<std::unique_ptr<TDialog>(ClientWrite&)> make,
                         std::vector<Typed> typed, std::vector<std::string> followUp = {}) {
    DialogOkSteps steps{TResId(607), std::move(make),
                        [typed](owl::UiDriver& u, TDialog&) {
                          for (const Typed& t : typed) TypeNumber(u, t.id, t.text);
                        },
                        [typed](owl::UiDriver& u, TDialog&) {
                          for (const Typed& t : typed) {
                            EXPECT_EQ(u.Get<NIncDec>(t.id).GetEdit()->GetText(), t.text) << t.id;
                          }
                        }};
    WriteScenario s{"profiles dialog OK, " + name, ConfigWorld,
                    [this, steps] { return std::make_unique<DialogOkWrite>(ui(), steps); }};
    s.unordered = Unordered;
    // Once the defaults are saved, OK brings the stored configurations within the new locks
    // and limits and ignores what fails there: the dialog has accepted, so no second OK can
    // finish them.
    for (const std::string& position : followUp) {
      s.knownBreaks[position] = "the defaults are saved and the follow-up on stored configurations ignores its failures";
    }
    s.stride = 3;  // each run opens the whole dialog; VESK_MATRIX_FULL=1 tries every position
    return s;
  }
};

TEST_F(ProfilesDialogOkMatrixTest, EveryModeHoldsAtEveryPosition) {
  auto named = [](const char* printer, const char* config) {
    return [printer, config](ClientWrite& w) -> std::unique_ptr<TDialog> {
      std::u16string wide(printer, printer + std::char_traits<char>::length(printer));
      return std::make_unique<TProfilesDialog>(nullptr, w.Accessor(), w.Printer(wide), 0x2, config, nullptr, 0, 0);
    };
  };
  const uint32_t reportId = ConfigWorld().FindPrinter("Jobs")->jobs.at(0).id;
  const WriteScenario scenarios[] = {
      Scenario("named configuration", named("Sales", "Keep"), {{638, "5"}}),
      Scenario("new name", named("Sales", "Drafts"), {{638, "4"}}),
      Scenario("named, with notification profiles", named("Notes", "Mail"), {{638, "2"}}),
      Scenario("defaults",
               [](ClientWrite& w) -> std::unique_ptr<TDialog> {
                 return std::make_unique<TProfilesDialog>(nullptr, w.Accessor(), w.Printer(u"Sales"), 0x2, nullptr, 0);
               },
               // The copies limit: Keep's 3 copies come down to 2.
               {{639, "2"}, {638, "1"}}, kFollowUpIgnored),
      Scenario("job",
               [reportId](ClientWrite& w) -> std::unique_ptr<TDialog> {
                 return std::make_unique<JobProfilesDialog>(w.Accessor(), w.Printer(u"Jobs"), reportId);
               },
               {{638, "6"}}),
  };
  OpenOnceBeforeTheRuns(scenarios[0]);
  for (const WriteScenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const MatrixCounts counts = RunFaultMatrix(s);
    EXPECT_GT(counts.tried, 0u);
  }
}

}  // namespace
}  // namespace vesk::test
