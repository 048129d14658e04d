/*
 * Checks the life of references to printers, managers, brokers and name-service objects: how names
 * are resolved, what a reference reports, and when it stops being valid. The tests start from a
 * world of three printers with different facts and make references through the fixture's accessor.
 * Some then change or replace that world behind the references. Releasing stays possible after the
 * object or the world is gone, and the tests rely on that to clean up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// The calls after a printer describe that printer. P1 has a directory object and is installed, P2
// has only writable agent attributes, and P3 has all three, so the expected flags differ for each.
// Changing a fact here also changes the expected full names, since P2 is known by its service name
// just because it has no directory object.
vesk::World ThreePrinters() {
  return WorldBuilder()
      .Tree("ACME_TREE")
      .Org("Acme")
      .Unit("Sales")
      .Manager("PSM1", "Sales")
      .Broker("BRK1")
      .Printer("P1")
      .WithDirectoryObject("Sales")
      .InstalledOnWorkstation()
      .Printer("P2")
      .AgentAttributesWritable()
      .Printer("P3")
      .WithDirectoryObject("Sales")
      .AgentAttributesWritable()
      .InstalledOnWorkstation()
      .Build();
}

class RefTest : public PrintsvcTest {
 protected:
  RefTest() : PrintsvcTest(ThreePrinters()) {}

  // The caller owns the result and must release it. On failure a null comes back, with the error
  // word in the test's message.
  CvDPRef_T Printer(const std::u16string& name) {
    // The record wants a writable pointer, hence the cast; the string must live until the call
    // returns.
    CvDPFullName fqn{0, const_cast<char16_t*>(name.c_str()), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &ref), 0) << accessor_->errorWord;
    return ref;
  }
};

TEST_F(RefTest, PrintersAreFoundByDirectoryOrServiceNameInAnyForm) {
  // The forms are a typed name, an untyped one with a leading dot and in lower case, and bare
  // service names. "p2" can be found only by its service name, and without regard to case.
  for (std::u16string name : {u"CN=P1.OU=Sales.O=Acme", u".p1.sales.acme", u"P1", u"p2"}) {
    CvDPRef_T ref = Printer(name);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(CvDPPrtValidateRef(accessor_, ref), 0);
    EXPECT_EQ(CvDPPrtReleaseRef(accessor_, &ref), 0);
    // Releasing also clears the caller's variable, which later tests rely on.
    EXPECT_EQ(ref, nullptr);
  }
  std::u16string unknown = u"CN=P9.OU=Sales.O=Acme";
  CvDPFullName fqn{0, unknown.data(), nullptr};
  CvDPRef_T ref = nullptr;
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &ref)),
            kCvDPErrNoSuchObject);
  EXPECT_EQ(ref, nullptr);
  // A tree part must name this world's tree.
  std::u16string name = u"P1", tree = u"OTHER_TREE";
  // "P1" alone was found above, so the tree part is what makes this fail.
  CvDPFullName withTree{0, name.data(), tree.data()};
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtCreateRefBasedOnFQN(accessor_, &withTree, &ref)),
            kCvDPErrNoSuchObject);
}

TEST_F(RefTest, RefTypeFlagsFollowThePrinterFacts) {
  struct Case {
    std::u16string name;
    uint8_t flags;
  } cases[] = {{u"P1", kCvDPRefTypeInstalled | kCvDPRefTypeDirectory},
               {u"P2", kCvDPRefTypeAgentAttrs},
               {u"P3", kCvDPRefTypeInstalled | kCvDPRefTypeDirectory | kCvDPRefTypeAgentAttrs}};
  for (const Case& c : cases) {
    CvDPRef_T ref = Printer(c.name);
    // Starts with every bit set, so a call that only added its bits to the old value would fail
    // the check.
    uint8_t flags = 0xFF;
    EXPECT_EQ(CvDPPrtGetRefType(accessor_, ref, &flags), 0);
    EXPECT_EQ(flags, c.flags);
    CvDPPrtDestroyRef(accessor_, &ref);
  }
}

TEST_F(RefTest, FullNameFillsTheRecordAndItsCharactersIntoOneBuffer) {
  CvDPRef_T p1 = Printer(u"P1");
  // The record sits at the start of the bytes and holds pointers, so the buffer needs their
  // alignment.
  alignas(8) unsigned char buffer[kCvDPFullNameBufferSize];
  auto* fqn = reinterpret_cast<CvDPFullName*>(buffer);
  ASSERT_EQ(CvDPPrtGetFQN(accessor_, p1, fqn, sizeof buffer), 0);
  EXPECT_EQ(fqn->word, 0u);
  EXPECT_EQ(std::u16string(fqn->name), u"CN=P1.OU=Sales.O=Acme");
  ASSERT_NE(fqn->secondPart, nullptr);
  EXPECT_EQ(std::u16string(fqn->secondPart), u"ACME_TREE");
  const auto* begin = reinterpret_cast<const unsigned char*>(fqn->name);
  // The characters must begin behind the record, or they would overwrite the pointers that lead to
  // them.
  EXPECT_GE(begin, buffer + sizeof(CvDPFullName));
  EXPECT_LT(reinterpret_cast<const unsigned char*>(fqn->secondPart), buffer + sizeof buffer);

  // Exactly big enough works; one byte less fails and leaves the buffer as it was.
  const size_t needed = sizeof(CvDPFullName) + (21 + 1 + 9 + 1) * sizeof(char16_t);
  // Eight spare bytes keep the fill pattern, so exact[needed] shows whether the call wrote past
  // the size it was given.
  std::vector<unsigned char> exact(needed + 8, 0xAB);
  auto* exactRecord = reinterpret_cast<CvDPFullName*>(exact.data());
  EXPECT_EQ(CvDPPrtGetFQN(accessor_, p1, exactRecord, static_cast<uint32_t>(needed)), 0);
  EXPECT_EQ(exact[needed], 0xAB);
  // The vector really has the needed size and only the size passed in is one less, so a stray
  // write would show in the comparison without leaving the memory.
  std::vector<unsigned char> small(needed, 0xAB);
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtGetFQN(accessor_, p1,
                                                reinterpret_cast<CvDPFullName*>(small.data()),
                                                static_cast<uint32_t>(needed - 1))),
            kCvDPErrBufferTooSmall);
  EXPECT_EQ(small, std::vector<unsigned char>(needed, 0xAB));

  // Without a directory object: the service name and no tree.
  CvDPRef_T p2 = Printer(u"P2");
  // Reuses the buffer in which P1's name had left a tree pointer, so the null below must have been
  // written by this call.
  ASSERT_EQ(CvDPPrtGetFQN(accessor_, p2, fqn, sizeof buffer), 0);
  EXPECT_EQ(std::u16string(fqn->name), u"P2");
  EXPECT_EQ(fqn->secondPart, nullptr);
  CvDPPrtReleaseRef(accessor_, &p1);
  CvDPPrtReleaseRef(accessor_, &p2);
}

TEST_F(RefTest, ManagersAndBrokersHaveTheirOwnFamilies) {
  std::u16string psm = u"PSM1", brk = u"BRK1";
  CvDPFullName psmName{0, psm.data(), nullptr}, brkName{0, brk.data(), nullptr};
  CvDPRef_T manager = nullptr, broker = nullptr;
  ASSERT_EQ(CvDPPsmCreateRefBasedOnFQN(accessor_, &psmName, &manager), 0);
  ASSERT_EQ(CvDPBrkCreateRefBasedOnFQN(accessor_, &brkName, &broker), 0);
  alignas(8) unsigned char buffer[kCvDPFullNameBufferSize];
  auto* fqn = reinterpret_cast<CvDPFullName*>(buffer);
  ASSERT_EQ(CvDPPsmGetFQN(accessor_, manager, fqn, sizeof buffer), 0);
  // The manager was built with a unit and gets a full directory name; the broker was built without
  // one and keeps its plain name.
  EXPECT_EQ(std::u16string(fqn->name), u"CN=PSM1.OU=Sales.O=Acme");
  ASSERT_EQ(CvDPBrkGetFQN(accessor_, broker, fqn, sizeof buffer), 0);
  EXPECT_EQ(std::u16string(fqn->name), u"BRK1");
  // A manager reference is not a printer or broker reference.
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtGetFQN(accessor_, manager, fqn, sizeof buffer)),
            kCvDPErrBadReference);
  // A refused release must leave the variable alone, otherwise the right family could no longer
  // release it below.
  EXPECT_EQ(static_cast<uint32_t>(CvDPBrkReleaseRef(accessor_, &manager)), kCvDPErrBadReference);
  EXPECT_NE(manager, nullptr);
  EXPECT_EQ(CvDPPsmReleaseRef(accessor_, &manager), 0);
  EXPECT_EQ(CvDPBrkDestroyRef(accessor_, &broker), 0);
}

TEST_F(RefTest, ServicesAnswerOnlyWhileTheyRun) {
  std::u16string psm = u"PSM1", brk = u"BRK1";
  CvDPFullName psmName{0, psm.data(), nullptr}, brkName{0, brk.data(), nullptr};
  CvDPRef_T manager = nullptr, broker = nullptr;
  ASSERT_EQ(CvDPPsmCreateRefBasedOnFQN(accessor_, &psmName, &manager), 0);
  ASSERT_EQ(CvDPBrkCreateRefBasedOnFQN(accessor_, &brkName, &broker), 0);
  EXPECT_EQ(CvDPPsmGetConnectionStatus(accessor_, manager), 0);
  EXPECT_EQ(CvDPBrkGetConnectionStatus(accessor_, broker), 0);
  // Both references were made while the services ran, and the world is changed behind them. A
  // manager that is still loading counts as not running.
  scoped_.World().managers[0].state = "loading";
  scoped_.World().brokers[0].running = false;
  EXPECT_EQ(static_cast<uint32_t>(CvDPPsmGetConnectionStatus(accessor_, manager)), 0x30001u);
  // The word is returned and also kept in the accessor.
  EXPECT_EQ(accessor_->errorWord, 0x30001u);
  EXPECT_EQ(static_cast<uint32_t>(CvDPBrkGetConnectionStatus(accessor_, broker)), 0x30001u);
  CvDPPsmReleaseRef(accessor_, &manager);
  CvDPBrkReleaseRef(accessor_, &broker);
}

// Callback for name listings; context must be a vector of 16-bit strings. The closing call is
// known by its null item and is recorded as text, so the test can check its numbers too.
int32_t CollectNames(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  auto* names = static_cast<std::vector<std::u16string>*>(context);
  if (item == nullptr) {
    // Adds the number to the character '0', which gives a single digit and so works only from 0 to
    // 9.
    names->push_back(u"close " + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u"/" +
                     std::u16string(1, static_cast<char16_t>(u'0' + count)));
    return 0;
  }
  names->push_back(static_cast<CvDPText*>(item)->text);
  return 0;
}

TEST_F(RefTest, NameServiceListsObjectsAndMakesReferencesFromTheListedNames) {
  std::vector<std::u16string> names;
  ASSERT_EQ(CvDPNSrvListObjects(accessor_, kCvDPNSrvPrinter, CollectNames, &names), 0);
  // Objects come in world order, P2 under its service name, and the closing call has an index
  // equal to the count.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"CN=P1.OU=Sales.O=Acme", u"P2",
                                                u"CN=P3.OU=Sales.O=Acme", u"close 3/3"}));
  Text16 name(names[0]);
  CvDPRef_T ns = nullptr;
  ASSERT_EQ(CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &name.record, &ns), 0);
  uint32_t kind = 0;
  EXPECT_EQ(CvDPRefGetKind(accessor_, ns, &kind), 0);
  EXPECT_EQ(kind, kCvDPRefNameService);
  // A printer's name is no manager's.
  CvDPRef_T wrong = nullptr;
  EXPECT_EQ(static_cast<uint32_t>(CvDPNSrvCreateRef(accessor_, kCvDPNSrvManager, &name.record,
                                                    &wrong)),
            kCvDPErrNoSuchObject);
  // The name is a real printer's, so it is the type 3 that is refused, with a different word than
  // a name that is not found.
  EXPECT_EQ(static_cast<uint32_t>(CvDPNSrvCreateRef(accessor_, static_cast<CvDPNSrvObjType_T>(3),
                                                    &name.record, &wrong)),
            kCvDPErrBadArgument);
  EXPECT_EQ(CvDPNSrvDestroyRef(accessor_, &ns), 0);
}

TEST_F(RefTest, ReferencesOfAReplacedWorldOrAGoneObjectAreNoLongerValid) {
  CvDPRef_T p1 = Printer(u"P1");
  CvDPRef_T p2 = Printer(u"P2");
  // P2 is now the first printer and its reference still holds, so a reference does not depend on
  // the printer's position.
  scoped_.World().printers.erase(scoped_.World().printers.begin());  // P1 goes
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtValidateRef(accessor_, p1)), kCvDPErrBadReference);
  EXPECT_EQ(CvDPPrtValidateRef(accessor_, p2), 0);
  // The new world has an equal P2, yet the old reference is refused: it is valid for the world it
  // was made in, not for any world with that name.
  vesk::InstallWorld(std::make_shared<vesk::World>(ThreePrinters()));
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtValidateRef(accessor_, p2)), kCvDPErrBadReference);
  uint8_t flags = 0;
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtGetRefType(accessor_, p2, &flags)),
            kCvDPErrBadReference);
  // They can still be released.
  EXPECT_EQ(CvDPPrtReleaseRef(accessor_, &p1), 0);
  // The general release takes a printer reference as well, even one whose world has been replaced.
  EXPECT_EQ(CvDPRefRelease(accessor_, &p2), 0);
  EXPECT_EQ(static_cast<uint32_t>(CvDPRefRelease(accessor_, &p1 /* null: ignored */)), 0u);
}

TEST_F(RefTest, ProfileValuesHoldTheirOwnReference) {
  Text16 name(u"P1");
  CvDPRef_T ns = nullptr;
  ASSERT_EQ(CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &name.record, &ns), 0);
  CvDPAttributeValue v{};
  v.type = kCvDPTypeProfile;
  v.ref = ns;
  CvDPASRef_T set = nullptr;
  const CvDPOid profiles = CvDPOwnOid(0, 2, 0);
  ASSERT_EQ(CvDPASCreateRef(accessor_, 1, &set), 0);
  // The attribute must be in the set before a value can be added under its id.
  ASSERT_EQ(CvDPASAddAttribute(accessor_, set, &profiles, kCvDPASOpSetValues), 0);
  ASSERT_EQ(CvDPASAddAttrValue(accessor_, set, &profiles, &v), 0);
  // The caller releases its reference right after adding; the set's copy stays usable.
  ASSERT_EQ(CvDPNSrvReleaseRef(accessor_, &ns), 0);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, &profiles, &avp), 0);
  uint32_t kind = 0;
  // Asks through the set's own reference, as ns has already been released and cleared.
  EXPECT_EQ(CvDPRefGetKind(accessor_, avp.value->ref, &kind), 0);
  EXPECT_EQ(kind, kCvDPRefNameService);
  EXPECT_EQ(CvDPASReleaseRef(accessor_, &set), 0);
}

}  // namespace
}  // namespace vesk::test
