// Job configurations whose job set carries notification profiles (values of type 55): they
// are stored, read back and written to the world file with every part of each profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNtfy.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

namespace {

using vesk::test::ScopedWorld;
using vesk::test::WorldBuilder;

// Builds profile drafts through the library, places them in a job set, stores that set as a
// configuration of printer P1 and checks the result from two sides. ReadConfig goes back through
// the library, while StoredValues looks straight into the world, where the owner and the number
// can be seen as well. Draft and Expected describe the same profile, one as library calls and the
// other as the world's structure, so a change to one needs the same change in the other. AddConfig
// consumes the references it is given, and callers must not use them afterwards.
const CvDPOid kProfiles = CvDPOwnOid(0, 2, 0);
// The delivery method, the event object and its two events of the test's printer.
const CvDPOid kMethod = CvDPOwnOid(100, 1, 1);
const CvDPOid kObject = CvDPOwnOid(101, 1, 0);
const CvDPOid kEventA = CvDPOwnOid(101, 1, 1);
const CvDPOid kEventB = CvDPOwnOid(101, 1, 2);

std::string Dotted(const CvDPOid* oid) {
  // The world keeps identifiers as dotted text while the library works with binary ones, so
  // comparisons in this fixture go through this form.
  char text[256];
  CvDPOidFormatDotted(oid, text, sizeof text);
  return text;
}

vesk::World ProfilesWorld() {
  WorldBuilder b;
  // The broker's method and the event object with its two events come from the same constants that
  // Draft uses, so a draft names nothing this world does not define.
  b.Tree("T").Org("Acme").Broker("BRK1").DeliveryMethod(Dotted(&kMethod), "Pop-up", {});
  b.Printer("P1");
  b.Events({Dotted(&kObject), "Printer", {{Dotted(&kEventA), "a"}, {Dotted(&kEventB), "b"}}, {},
            {}});
  return b.Build();
}

// What the library tells of a profile reference: its method, selections and address, in
// the world's form (no id, no owner).
vesk::NotificationProfile ReadProfile(AccessorRef_T accessor, CvDPRef_T profile) {
  // The id and owner keep their default values, so two profiles that differ in just those compare
  // equal after reading. Tests that care about them look at the stored value instead.
  vesk::NotificationProfile read;
  // Stays null if the call fails, and the guard below then skips the reading. When it is set, the
  // block belongs to the caller and is given back with CvDPLibFree after the text has been copied
  // out.
  CvDPNameOrOid* method = nullptr;
  EXPECT_EQ(CvDPNtfyGetProfileMethod(accessor, profile, &method), 0);
  if (method != nullptr) {
    if (method->kind == kCvDPNameOrOidOid) {
      read.method = Dotted(method->oid.oid);
    } else {
      for (const char16_t* c = method->name.text; c != nullptr && *c != 0; ++c) {
        read.method += static_cast<char>(*c);
      }
    }
    CvDPLibFree(accessor, method);
  }
  auto selection = [](AccessorRef_T, void* context, uint32_t i, uint32_t n, void* item) -> int32_t {
    // The call with i equal to n ends the list and brings no selection.
    if (i == n) return 0;
    auto* s = static_cast<CvDPNtfyEventSelection*>(item);
    vesk::EventSelection out{Dotted(s->eventObject), s->form, s->eventClass, {}};
    // The event identifiers are turned into strings during the callback, so nothing in the result
    // points into the item.
    for (uint32_t e = 0; e < s->eventCount; ++e) out.events.push_back(Dotted(&s->events[e]));
    static_cast<vesk::NotificationProfile*>(context)->selections.push_back(out);
    return 0;
  };
  EXPECT_EQ(CvDPNtfyListEventSelections(accessor, profile, selection, &read), 0);
  auto address = [](AccessorRef_T, void* context, uint32_t i, uint32_t n, void* item) -> int32_t {
    if (i == n) return 0;
    auto* p = static_cast<CvDPNtfyParameter*>(item);
    vesk::DeliveryParameter out{p->kind, 0, {}, {}};
    // The kind decides which half of the parameter is valid: up to 7 it is a word with counted
    // characters, above that it is counted bytes. Draft uses kind 0 and kind 8 to go through both
    // branches.
    if (p->kind <= 7) {
      out.word = p->text.word;
      for (uint32_t c = 0; c < p->text.count; ++c) out.text += static_cast<char>(p->text.chars[c]);
    } else {
      out.bytes.assign(p->octets.bytes, p->octets.bytes + p->octets.count);
    }
    static_cast<vesk::NotificationProfile*>(context)->address.push_back(out);
    return 0;
  };
  EXPECT_EQ(CvDPNtfyListDeliveryAddress(accessor, profile, address, &read), 0);
  return read;
}

class CvDPJobConfigProfilesTest : public ::testing::Test {
 protected:
  // The world has to be in place before the accessor is created and P1 is looked up in it, which
  // the member order ensures: scoped_ is declared first.
  CvDPJobConfigProfilesTest() : scoped_(ProfilesWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    std::u16string name = u"P1";
    CvDPFullName fqn{0, name.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &printer_), 0);
  }
  ~CvDPJobConfigProfilesTest() override {
    // The printer reference is released through the accessor, so it has to go first. The world
    // outlives both, because scoped_ is destroyed after this body.
    CvDPPrtReleaseRef(accessor_, &printer_);
    CvDPDestroyAccessor(&accessor_);
  }

  // A profile being built: the pop-up method, both events of class 1, a text
  // parameter and a parameter of bytes.
  CvDPRef_T Draft(uint32_t first, const std::u16string& owner) {
    CvDPOid methodOid = kMethod;
    CvDPNtfyProfileRecord record{};
    // This number comes back as the number of the stored value: drafts made with 42 and 7 are
    // found again by it in the tests.
    record.first = first;
    record.language = -1;
    record.method.kind = kCvDPNameOrOidOid;
    record.method.oid = {methodOid.length + 2u, &methodOid};
    // Declared outside the if so that the characters record.owner points to are still alive when
    // the profile reference is created below.
    std::u16string ownerText = owner;
    if (!owner.empty()) {
      record.ownerForm = kCvDPProfileOwnerName;
      record.owner = {static_cast<uint32_t>((owner.size() + 1) * 2), ownerText.data()};
    }
    CvDPRef_T profile = nullptr;
    EXPECT_EQ(CvDPNtfyCreateProfileRef(accessor_, printer_, &record, &profile), 0);
    CvDPOSRef_T events = nullptr;
    EXPECT_EQ(CvDPOSCreateRef(accessor_, -1, &events), 0);
    for (CvDPOid event : {kEventA, kEventB}) EXPECT_EQ(CvDPOSAddOid(accessor_, events, &event), 0);
    CvDPOid object = kObject;
    EXPECT_EQ(CvDPNtfyAddDetailEventObject(accessor_, profile, 1, &object, events, nullptr), 0);
    // The set can go once the selection has been added; the profile still reports both events when
    // it is read later.
    CvDPOSReleaseRef(accessor_, &events);
    std::u16string user = u"alice";
    uint8_t bytes[3] = {1, 0, 255};
    CvDPNtfyParameter address[2]{};
    address[0].kind = 0;
    // Word 3, then five characters, without counting the terminator. The byte parameter has a zero
    // in the middle, so it would come back short if its count were ignored.
    address[0].text = {3, 5, user.data()};
    address[1].kind = 8;
    address[1].octets = {3, bytes};
    EXPECT_EQ(CvDPNtfySetDeliveryAddress(accessor_, profile, address, 2), 0);
    return profile;
  }

  // Stores configuration `name` whose job set holds `profiles` as values of 0.2.0 and a
  // priority; releases the profile references.
  CvDPStatus AddConfig(const char16_t* name, std::vector<CvDPRef_T> profiles) {
    CvDPASRef_T job = nullptr;
    EXPECT_EQ(CvDPASCreateRef(accessor_, -1, &job), 0);
    EXPECT_EQ(CvDPASAddAttribute(accessor_, job, &kProfiles, kCvDPASOpSetValues), 0);
    // The loop works on the function's own vector, so the caller's variable is not reset and still
    // holds the old reference after the call.
    for (CvDPRef_T& p : profiles) {
      CvDPAttributeValue value{};
      value.type = kCvDPTypeProfile;
      value.ref = p;
      EXPECT_EQ(CvDPASAddAttrValue(accessor_, job, &kProfiles, &value), 0);
      // Released before the configuration is stored, so the job set has to hold on to the profile
      // by itself.
      CvDPNtfyReleaseProfileRef(accessor_, &p);
    }
    std::u16string text = name;
    CvDPText configName{static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
    CvDPStatus status = CvDPPrtAddJobConfig(accessor_, printer_, &configName, job, nullptr);
    CvDPASReleaseRef(accessor_, &job);
    return status;
  }

  // The profiles of the stored configuration `name`, as the library reads them.
  std::vector<vesk::NotificationProfile> ReadConfig(const char16_t* name) {
    std::u16string text = name;
    CvDPText configName{static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
    // Stays null when the configuration can't be fetched; the test then records a failure and gets
    // an empty list.
    CvDPASRef_T job = nullptr;
    EXPECT_EQ(CvDPPrtGetJobConfig(accessor_, printer_, &configName, &job, nullptr), 0);
    struct Context {
      AccessorRef_T accessor;
      std::vector<vesk::NotificationProfile> read;
    } context{accessor_, {}};
    auto value = [](AccessorRef_T, void* c, uint32_t i, uint32_t n, void* item) -> int32_t {
      if (i == n) return 0;
      auto* v = static_cast<CvDPAttributeValue*>(item);
      auto* ctx = static_cast<Context*>(c);
      EXPECT_EQ(v->type, kCvDPTypeProfile);
      // The profile is read while the callback runs, and the reference is neither kept nor
      // released here.
      if (v->type == kCvDPTypeProfile) ctx->read.push_back(ReadProfile(ctx->accessor, v->ref));
      return 0;
    };
    if (job != nullptr) {
      CvDPASListAttrValues(accessor_, job, &kProfiles, value, &context);
      CvDPASReleaseRef(accessor_, &job);
    }
    return context.read;
  }

  std::vector<vesk::Value>& StoredValues(const std::string& config) {
    // Printer, configuration and attribute must exist: the pointers are dereferenced and at()
    // throws for a missing key. The result refers into the live world, so it lasts only as long as
    // that configuration stays in place.
    return scoped_.World().FindPrinter("P1")->FindJobConfiguration(config)->jobAttributes.at(
        Dotted(&kProfiles));
  }

  static vesk::NotificationProfile Expected() {
    vesk::NotificationProfile p;
    p.method = Dotted(&kMethod);
    // Form 2 is what the world records for a selection added with CvDPNtfyAddDetailEventObject;
    // the 1 after it is the event class Draft passes.
    p.selections = {{Dotted(&kObject), 2, 1, {Dotted(&kEventA), Dotted(&kEventB)}}};
    p.address = {{0, 3, "alice", {}}, {8, 0, {}, {1, 0, 255}}};
    return p;
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
};

TEST_F(CvDPJobConfigProfilesTest, ProfilesAreStoredWithEveryPartAndReadBackTheSame) {
  ASSERT_EQ(AddConfig(u"Notify", {Draft(0, u""), Draft(42, u".alice.Sales.Acme")}), 0);

  const std::vector<vesk::Value>& stored = StoredValues("Notify");
  ASSERT_EQ(stored.size(), 2u);
  vesk::NotificationProfile owned = Expected();
  // The owner is given with a leading dot, ".alice.Sales.Acme", and stored without it.
  owned.owner = "alice.Sales.Acme";
  EXPECT_EQ(stored[0].type, kCvDPTypeProfile);
  EXPECT_EQ(stored[0].text, "P1");
  EXPECT_EQ(stored[0].profile, std::vector<vesk::NotificationProfile>{Expected()});
  EXPECT_EQ(stored[1].number, 42);
  EXPECT_EQ(stored[1].profile, std::vector<vesk::NotificationProfile>{owned});
  // Stored in the configuration only, never as profiles of the printer.
  EXPECT_TRUE(scoped_.World().FindPrinter("P1")->profiles.empty());

  // The second profile has an owner in the world, yet both equal Expected() here, because
  // ReadProfile does not fill in the owner.
  EXPECT_EQ(ReadConfig(u"Notify"),
            (std::vector<vesk::NotificationProfile>{Expected(), Expected()}));
}

TEST_F(CvDPJobConfigProfilesTest, ProfilesSurviveTheWorldFile) {
  ASSERT_EQ(AddConfig(u"Notify", {Draft(7, u".bob.Acme")}), 0);
  const std::string text = vesk::WorldToText(scoped_.World());
  // Two checks are made on the reloaded world: it equals the live one, and writing it again gives
  // the same text, so saving repeatedly changes nothing.
  vesk::World reread = vesk::ParseWorld(text, "saved");
  EXPECT_EQ(reread, scoped_.World());
  EXPECT_EQ(vesk::WorldToText(reread), text);

  // The configuration read from the reloaded world still carries the profile.
  scoped_.World().FindPrinter("P1")->jobConfigurations.clear();
  *scoped_.Shared() = reread;
  // The old configurations were cleared and the whole world replaced, so the profile can come only
  // from the file text. The accessor and printer reference are older than the replacement and must
  // still lead to P1.
  EXPECT_EQ(ReadConfig(u"Notify"), std::vector<vesk::NotificationProfile>{Expected()});
  EXPECT_EQ(StoredValues("Notify")[0].number, 7);
}

TEST_F(CvDPJobConfigProfilesTest, AStoredProfilesReferenceIsKeptAsADraftThatWouldModifyIt) {
  CvDPRef_T draft = Draft(0, u"");
  uint32_t id = 0;
  ASSERT_EQ(CvDPNtfyAddProfile(accessor_, draft, &id), 0);
  CvDPNtfyReleaseProfileRef(accessor_, &draft);
  CvDPRef_T stored = nullptr;
  // The draft was released after being added, so the stored profile is opened again by its id.
  // That reference is what goes into the configuration.
  ASSERT_EQ(CvDPNtfyCreateProfileRefBOP(accessor_, printer_, id, &stored), 0);
  ASSERT_EQ(AddConfig(u"Stored", {stored}), 0);
  const vesk::Value& value = StoredValues("Stored").at(0);
  // The id moves to the number of the value, while the embedded copy has id 0 and so does not pass
  // for a profile of the printer.
  EXPECT_EQ(value.number, id);
  ASSERT_EQ(value.profile.size(), 1u);
  EXPECT_EQ(value.profile[0].id, 0u);
  // Removing the printer's profile leaves the configuration's copy as it was.
  scoped_.World().FindPrinter("P1")->profiles.clear();
  EXPECT_EQ(ReadConfig(u"Stored"), std::vector<vesk::NotificationProfile>{Expected()});
}

TEST_F(CvDPJobConfigProfilesTest, AProfileValueWithoutItsProfileIsLeftOutOnReading) {
  // The value is written straight into the world with a type and a printer name but an empty
  // profile list. Fetching the configuration must still succeed, as ReadConfig expects, with just
  // this value dropped.
  vesk::JobConfiguration config;
  config.name = "Edited";
  vesk::Value bare;
  bare.type = kCvDPTypeProfile;
  bare.text = "P1";
  config.jobAttributes[Dotted(&kProfiles)] = {bare};
  scoped_.World().FindPrinter("P1")->jobConfigurations.push_back(config);
  EXPECT_TRUE(ReadConfig(u"Edited").empty());
}

}  // namespace
