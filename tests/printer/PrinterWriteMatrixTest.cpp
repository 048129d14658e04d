// Every write of the printer wrappers (configurations, defaults, identity, services,
// spooling, media and associated objects), failing at each of its calls and allocations
// in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "PrinterFixture.h"
#include "PrinterWorlds.h"
#include "core/StringValue.h"
#include "printer/APO.h"
#include "printer/JobConfig.h"
#include "printer/PrinterAvailableMedia.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterConfigList.h"
#include "printer/PrinterDefaultConfig.h"
#include "printer/PrinterIdent.h"
#include "printer/PrinterMountedMedia.h"
#include "printer/PrinterSpoolingConfig.h"
#include "printer/PrinterStatistics.h"
#include "printer/PrinterSupportServices.h"
#include "printer/PrinterSupportedMedia.h"
#include "support/FaultMatrix.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// One stored configuration of P, named `name` (and read when `read`), changed by `change`.
WriteScenario Config(std::string scenario, const char* name, bool read,
                     std::function<void(PrinterConfig&)> change,
                     std::function<int32_t(PrinterConfig&)> write) {
  // The last callback expects priority 9 whatever the write was, so each change passed in has to
  // set it, even for a delete or a rename.
  return WrapperScenario<PrinterConfig>(
      "configuration: " + scenario, ConfigWorld,
      {[=](ClientWrite& w) {
         // The lambda copies the pointer in name, not the characters behind it, so callers must
         // pass text that outlives the scenario. The string literals used below do.
         auto c = std::make_unique<PrinterConfig>(w.Accessor(), w.Printer(u"P"), nullptr);
         // The name goes in before the read because Get takes no argument, and P holds several
         // configurations to choose from.
         EXPECT_EQ(HeySetString(&c->name, name), 0);
         if (read) {
           EXPECT_EQ(c->Get(), 0);
         }
         // The change runs after the read, which could otherwise put stored values over it. An
         // empty std::function would throw when called, hence the test.
         if (change) change(*c);
         return c;
       },
       std::move(write),
       [](PrinterConfig& c) { EXPECT_EQ(c.priority, 9); }});
}

// Shared by the scenarios built with Config, whose closing check looks for this same 9.
void Priority9(PrinterConfig& c) { c.priority = 9; }

// A printer's stored configurations are found by name; their order is the service's.
void ConfigurationsByName(vesk::World& w) {
  // Adding, removing and renaming can leave the same configurations in a different order, so both
  // sides of a comparison are put in one order first. The names within one printer differ here,
  // which leaves no ties for std::sort to settle.
  for (vesk::Printer& p : w.printers) {
    std::sort(p.jobConfigurations.begin(), p.jobConfigurations.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
  }
}

// A directory attribute's values are a set.
void DirectoryValuesSorted(vesk::World& w) {
  // Queue edits can leave a queue list in another order. Only the text is compared, but std::sort
  // moves whole values, so each queue keeps the interval held in its number field.
  for (vesk::DirectoryObject& o : w.directory) {
    // The binding is a reference so that the sort changes the world itself; a copy would be sorted
    // and then thrown away.
    for (auto& [name, values] : o.attributes) {
      std::sort(values.begin(), values.end(),
                [](const auto& a, const auto& b) { return a.text < b.text; });
    }
  }
}

TEST(PrinterWriteMatrixTest, Configurations) {
  // ConfigWorld stores no "Fresh" on P, so there is nothing to read before the create.
  RunFaultMatrix(Config("create", "Fresh", false, Priority9,
                        [](PrinterConfig& c) { return c.Create(); }));
  RunFaultMatrix(Config(
      "create with a rename pending", "Office", true,
      [](PrinterConfig& c) {
        // Sets up by hand the state of a rename not yet written: the stored name moves to oldName,
        // the new one to name, and Create is then called instead of Rename.
        Priority9(c);
        EXPECT_EQ(HeySetString(&c.oldName, "Office"), 0);
        EXPECT_EQ(HeySetString(&c.name, "Renamed"), 0);
      },
      [](PrinterConfig& c) { return c.Create(); }));
  RunFaultMatrix(Config("modify", "Office", true, Priority9,
                        [](PrinterConfig& c) { return c.Modify(); }));
  // "Bare" is stored without members and is not read first, so the delete has to work from the
  // name alone.
  RunFaultMatrix(Config("delete", "Bare", false, Priority9,
                        [](PrinterConfig& c) { return c.Delete(); }));
  // Here the new name is an argument of Rename and the object still carries "Office", unlike the
  // pending rename above.
  RunFaultMatrix(Config("rename", "Office", true, Priority9,
                        [](PrinterConfig& c) { return c.Rename("Main"); }));
}

// The list of P's configurations: one added, one removed, one changed and one renamed.
TEST(PrinterWriteMatrixTest, ConfigurationList) {
  // The list keeps a pointer to defaults, so defaults is declared first: members are built in that
  // order and destroyed in reverse, which keeps the pointer valid for the whole life of the list.
  // The pair is held through a unique_ptr and never copied, since a copy would point into the old
  // object.
  struct Lists {
    PrinterDefaultConfig defaults;
    PrinterConfigList list;
    Lists(AccessorRef_T accessor, CvDPRef_T printer)
        : defaults(accessor, printer), list(accessor, printer, &defaults) {}
  };
  RunFaultMatrix(WrapperScenario<Lists>(
      "configuration list: apply", ConfigWorld,
      {[](ClientWrite& w) {
         auto l = std::make_unique<Lists>(w.Accessor(), w.Printer(u"P"));
         // The stored configurations are fetched first, because the edits below refer to "Bare"
         // and "Office" by name.
         EXPECT_EQ(l->list.GetList(), 0);
         PrinterConfig* record = nullptr;
         EXPECT_EQ(l->list.Add("Fresh", &record), 0);
         // EXPECT_EQ lets the test go on after a failed Add, so the pointer is checked before use.
         if (record != nullptr) record->priority = 9;
         EXPECT_EQ(l->list.Remove("Bare"), 0);
         EXPECT_EQ(l->list.Get("Office", &record), 0);
         if (record != nullptr) record->copyCount = 4;
         // The changed copy count is reported under the stored name before the rename; from then
         // on the entry is reached as "Main".
         EXPECT_EQ(l->list.Modify("Office"), 0);
         EXPECT_EQ(l->list.Rename("Office", "Main"), 0);
         return l;
       },
       [](Lists& l) { return l.list.Apply(); },
       [](Lists& l) {
         PrinterConfig* fresh = nullptr;
         PrinterConfig* main = nullptr;
         // ASSERT_EQ leaves the callback at once when a lookup fails, so the pointers are not used
         // below without a successful Get.
         ASSERT_EQ(l.list.Get("Fresh", &fresh), 0);
         ASSERT_EQ(l.list.Get("Main", &main), 0);
         EXPECT_EQ(fresh->priority, 9);
         // The copy count was set while the entry was still called "Office", so finding 4 under
         // "Main" shows that the edit followed the rename.
         EXPECT_EQ(main->copyCount, 4u);
       }},
      {}, ConfigurationsByName));
}

TEST(PrinterWriteMatrixTest, DefaultConfiguration) {
  RunFaultMatrix(WrapperScenario<PrinterDefaultConfig>(
      "default configuration: set", ConfigWorld,
      {[](ClientWrite& w) {
         auto d = std::make_unique<PrinterDefaultConfig>(w.Accessor(), w.Printer(u"P"));
         EXPECT_EQ(d->Get(), 0);
         // The changes touch both the nested defaults object and the limits on the wrapper itself.
         // The nested one is a pointer, tested here because a failed Get above does not stop the
         // callback.
         if (d->defaults != nullptr) d->defaults->priority = 30;
         d->priorityLimit = 40;
         d->copyCountLimit = 4;
         return d;
       },
       [](PrinterDefaultConfig& d) { return d.Set(); },
       [](PrinterDefaultConfig& d) {
         EXPECT_EQ(d.defaults->priority, 30);
         EXPECT_EQ(d.priorityLimit, 40);
         EXPECT_EQ(d.copyCountLimit, 4u);
       }}));
}

// Job J1 of P, its settings read and its priority and copies changed.
class JobWrite : public ClientWrite {
 public:
  // Unlike the other scenarios, this one needs a job reference as well as a printer, so it derives
  // from ClientWrite and manages the reference itself. The reference must exist before JobConfig
  // is built on it, and the settings are read before they are changed.
  JobWrite() {
    CvDPRef_T printer = Printer(u"P");
    // The job id is taken from the current world instead of being written out, so the test does
    // not depend on how the builder numbers jobs.
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer,
                                           CurrentWorld()->FindPrinter("P")->jobs.at(0).id, &job_),
              0);
    config_ = std::make_unique<JobConfig>(accessor_, job_, printer);
    EXPECT_EQ(config_->Get(), 0);
    config_->priority = 9;
    config_->copyCount = 3;
  }
  ~JobWrite() override {
    // The wrapper was built on job_, so it goes first. Left to the member destructors it would be
    // destroyed only after this body, when the reference had already been released.
    config_.reset();
    CvDPJobReleaseRef(accessor_, &job_);
  }
  int32_t Write() override { return config_->Modify(); }
  void ExpectUserValues() override {
    EXPECT_EQ(config_->priority, 9);
    EXPECT_EQ(config_->copyCount, 3u);
  }

 private:
  // Created in the constructor and released in the destructor; config_ only uses it.
  CvDPRef_T job_ = nullptr;
  std::unique_ptr<JobConfig> config_;
};

TEST(PrinterWriteMatrixTest, QueuedJob) {
  RunFaultMatrix({"job settings: modify",
                  [] {
                    WorldBuilder b;
                    b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
                    b.Printer("P").NotificationUnavailable().Job("J1", "CN=U1.O=Acme").Document("D1");
                    vesk::World w = b.Build();
                    // The stored priority is 50, so the 9 set by JobWrite is a real change.
                    w.FindPrinter("P")->jobs.at(0).attributes[kPriority] = {NumberValue(57, 50)};
                    return w;
                  },
                  [] { return std::make_unique<JobWrite>(); }});
}

TEST(PrinterWriteMatrixTest, IdentityAndServices) {
  for (const char16_t* printer : {u"PD", u"PA"}) {
    RunFaultMatrix(WrapperScenario<PrinterIdent>(
        std::string("identity: set on ") + (printer[1] == 'D' ? "PD" : "PA"), PrinterWorld,
        {[printer](ClientWrite& w) {
           auto ident = std::make_unique<PrinterIdent>(w.Accessor(), w.Printer(printer));
           EXPECT_EQ(ident->Get(), 0);
           EXPECT_EQ(HeySetString(&ident->description, "Moved"), 0);
           EXPECT_EQ(HeySetString(&ident->location, "Room 7"), 0);
           return ident;
         },
         [](PrinterIdent& i) { return i.Set(); },
         [](PrinterIdent& i) {
           EXPECT_STREQ(i.description, "Moved");
           EXPECT_STREQ(i.location, "Room 7");
         }}));
  }
  RunFaultMatrix(WrapperScenario<PrinterSupportServices>(
      "support services: set", PrinterWorld,
      {[](ClientWrite& w) {
         auto s = std::make_unique<PrinterSupportServices>(w.Accessor(), w.Printer(u"PD"));
         EXPECT_EQ(s->Get(), 0);
         EXPECT_EQ(HeySetString(&s->firstServiceName, "Svc1"), 0);
         EXPECT_EQ(HeySetString(&s->secondServiceName, "Svc2"), 0);
         return s;
       },
       [](PrinterSupportServices& s) { return s.Set(); },
       [](PrinterSupportServices& s) { EXPECT_STREQ(s.firstServiceName, "Svc1"); }}));
  RunFaultMatrix(WrapperScenario<APO>(
      "associated objects: apply",
      [] {
        vesk::World w = PrinterWorld();
        // P1 is stored without a leading dot and P2 with one. The removal below writes P1 with a
        // dot, so it succeeds only if both spellings count as the same name.
        w.FindPrinter("PD")->attributes[OwnId(3, 2, 67)] = {QualifiedNameValue("CN=P1.O=Acme"),
                                                             QualifiedNameValue(".CN=P2.O=Acme")};
        return w;
      },
      {[](ClientWrite& w) {
         auto apo = std::make_unique<APO>(w.Accessor(), w.Printer(u"PD"));
         EXPECT_EQ(apo->GetList(), 0);
         // Two stored objects, plus P3, minus P1, leaves the count of 2 that the last callback
         // expects.
         EXPECT_EQ(apo->Add(".CN=P3.O=Acme"), 0);
         EXPECT_EQ(apo->Remove(".CN=P1.O=Acme"), 0);
         return apo;
       },
       [](APO& a) { return a.Apply(); },
       [](APO& a) { EXPECT_EQ(a.GetCount(), 2); }}));
}

TEST(PrinterWriteMatrixTest, Spooling) {
  RunFaultMatrix(WrapperScenario<PrinterSpoolingConfig>(
      "spooling: set", SpoolWorld,
      {[](ClientWrite& w) {
         auto c = std::make_unique<PrinterSpoolingConfig>(w.Accessor(), w.Printer(u"P1"));
         EXPECT_EQ(c->Get(), 0);
         c->limitEnabled = 1;
         EXPECT_EQ(HeySetString(&c->limit1Text, "7"), 0);
         // SpoolWorld stores "Smallest first" for P1 and defines both choices as default objects,
         // so this selects a different choice that exists.
         EXPECT_EQ(HeySetString(&c->spoolChoice, "First in, first out"), 0);
         return c;
       },
       [](PrinterSpoolingConfig& c) { return c.Set(); },
       [](PrinterSpoolingConfig& c) { EXPECT_STREQ(c.limit1Text, "7"); }}));
  RunFaultMatrix(WrapperScenario<PrinterSpoolingConfig>(
      "spooling: queues", SpoolWorld,
      {[](ClientWrite& w) {
         auto c = std::make_unique<PrinterSpoolingConfig>(w.Accessor(), w.Printer(u"P1"));
         EXPECT_EQ(c->Get(), 0);
         // The three kinds of queue edit are collected and written by one SetQueues call. P1
         // starts with Q1 at 30 and Q2 at 60 and should end with Q2 at 90 and Q3 at 10. The names
         // are given both with and without a leading dot.
         EXPECT_EQ(c->AddQueue("Q3.Sales.Acme", 10), 0);
         EXPECT_EQ(c->RemoveQueue(".Q1.Sales.Acme"), 0);
         EXPECT_EQ(c->ModifyQueuePollingInterval(".Q2.Sales.Acme", 90), 0);
         return c;
       },
       [](PrinterSpoolingConfig& c) { return c.SetQueues(); }},
      {}, DirectoryValuesSorted));
}

vesk::World MediaWorld() {
  vesk::World w = PrinterWorld();
  AddMediaTo(w);
  return w;
}

// Shared by the supported and available media, which have the same GetList, AddMedia and
// RemoveMedia calls. Media cannot be deduced from the generic lambdas passed as write, so each
// call has to name it.
template <class Media>
WriteScenario MediaChange(std::string name, std::function<int32_t(Media&)> write) {
  return WrapperScenario<Media>(std::move(name), MediaWorld,
                                {[](ClientWrite& w) {
                                   auto m = std::make_unique<Media>(w.Accessor(), w.Printer(u"PD"));
                                   EXPECT_EQ(m->GetList(), 0);
                                   return m;
                                 },
                                 std::move(write)});
}

TEST(PrinterWriteMatrixTest, Media) {
  // AddMediaTo gives PD the supported media Letter and Legal, so Tabloid is new here and Legal in
  // the next scenario is present.
  RunFaultMatrix(MediaChange<PrinterSupportedMedia>(
      "supported media: add", [](auto& m) { return m.AddMedia("Tabloid"); }));
  RunFaultMatrix(MediaChange<PrinterSupportedMedia>(
      "supported media: remove", [](auto& m) { return m.RemoveMedia("Legal"); }));
  RunFaultMatrix(MediaChange<PrinterAvailableMedia>(
      "available media: add", [](auto& m) { return m.AddMedia("A3"); }));
  // Letter has a media object but is not the mounted medium, which is A4, so the removal does not
  // touch a medium in use.
  RunFaultMatrix(MediaChange<PrinterAvailableMedia>(
      "available media: remove", [](auto& m) { return m.RemoveMedia("Letter"); }));
  RunFaultMatrix(WrapperScenario<PrinterMountedMedia>(
      "mounted medium: mount", MediaWorld,
      {[](ClientWrite& w) {
         // No list is read first. Letter is one of the media objects PD has and differs from the
         // A4 already mounted, so the mount changes something.
         return std::make_unique<PrinterMountedMedia>(w.Accessor(), w.Printer(u"PD"));
       },
       [](PrinterMountedMedia& m) { return m.MountMedia("Letter"); }}));
}

TEST(PrinterWriteMatrixTest, StatisticsReset) {
  RunFaultMatrix(WrapperScenario<PrinterStatistics>(
      "statistics: reset",
      [] {
        vesk::World w = PrinterWorld();
        vesk::Printer& pd = *w.FindPrinter("PD");
        // The three attributes start at nonzero values, so a reset has something to change.
        pd.attributes[OwnId(3, 0, 78)] = {NumberValue(9, 1200)};
        pd.attributes[OwnId(3, 2, 17)] = {NumberValue(13, 40)};
        pd.attributes[OwnId(3, 2, 18)] = {NumberValue(13, 2)};
        return w;
      },
      {[](ClientWrite& w) {
         auto stats = std::make_unique<PrinterStatistics>(w.Accessor(), w.Printer(u"PD"));
         EXPECT_EQ(stats->Get(), 0);
         // The test sets the fields to zero itself, before Reset. The closing check therefore asks
         // that the write keep the caller's zero, not that Reset produce it.
         stats->jobsPrinted = 0;
         stats->jobsCancelled = 0;
         stats->secondsSinceReset = 0;
         return stats;
       },
       [](PrinterStatistics& s) { return s.Reset(); },
       [](PrinterStatistics& s) { EXPECT_EQ(s.jobsPrinted, 0u); }}));
}

}  // namespace
}  // namespace vesk::test
