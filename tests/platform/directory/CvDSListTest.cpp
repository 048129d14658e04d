/*
 * Tests listing the objects directly below a directory container through CvDSList and the calls
 * that read its result buffer. A listing starts with an empty iteration handle. When the buffer
 * can't hold all the objects, the call returns a handle that fetches the next round, until the
 * handle is empty again. Within a round the objects are counted first and then read one by one,
 * each read moving a cursor on. The tests change the fixture's world directly and compare the
 * listing with it, and they also cover filters, misuse, handle ownership and injected failures.
 */
#include "DirectoryFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::test {
namespace {

class CvDSListTest : public DirectoryFixture {
 protected:
  struct Listed {
    std::u16string name;
    std::u16string className;
    uint32_t id = 0;
    uint32_t subordinates = 0;
    // Compares all four fields, so one comparison of two lists checks order, names, classes, ids
    // and counts together.
    bool operator==(const Listed&) const = default;
  };

  // Every round of one listing through a result buffer of `size` bytes. Out: the objects,
  // and the number of objects of each round.
  int32_t ListAll(const char16_t* parent, const char16_t* filter, uint32_t size,
                  std::vector<Listed>& out, std::vector<uint32_t>* rounds = nullptr) {
    // The buffer is set up for a read operation, and one buffer serves all the rounds; each call
    // replaces the objects of the round before.
    CvDSBuf_T result = Buffer(size, kCvDSOpRead);
    CvDSIteration_T iteration = kCvDSNoIteration;
    int guard = 0;
    // The test stands at the end because an empty handle means both "start" and "finished". The
    // guard stops a listing that keeps returning a handle: it reaches 1000 only with rounds still
    // pending, and the check after the loop then fails.
    do {
      // On an error the objects of earlier rounds stay in the output list.
      if (int32_t status = CvDSList(context_, parent, filter, &iteration, result); status != kCvDSOk)
        return status;
      uint32_t count = 0;
      EXPECT_EQ(CvDSGetObjectCount(context_, result, &count), kCvDSOk);
      if (rounds != nullptr) rounds->push_back(count);
      for (uint32_t i = 0; i < count; ++i) {
        char16_t name[kCvDSMaxDNBuffer];
        CvDSObjectInfo_T info{};
        EXPECT_EQ(CvDSGetObjectName(context_, result, name, &info), kCvDSOk);
        out.push_back({name, info.baseClass, info.objectId, info.subordinateCount});
      }
      char16_t name[kCvDSMaxDNBuffer];
      // One read beyond the count must find nothing, which shows that the count and the stored
      // objects agree.
      EXPECT_EQ(CvDSGetObjectName(context_, result, name, nullptr), kCvDSErrNoMoreItems);
    } while (iteration != kCvDSNoIteration && ++guard < 1000);
    EXPECT_LT(guard, 1000) << "the listing does not end";
    return kCvDSOk;
  }

  uint32_t Id(const std::string& name) { return Object(name).id; }

  // Numbering starts at u0 on each call, so a second call for the same container adds objects with
  // the same names but new ids. The objects go to the end of the world, and listings are expected
  // in that order.
  void AddUsers(const std::string& container, int count) {
    for (int i = 0; i < count; ++i) {
      DirectoryObject user;
      user.name = "CN=u" + std::to_string(i) + "." + container;
      user.className = "User";
      user.id = world_.World().AllocateId();
      world_.World().directory.push_back(user);
    }
  }
};

TEST_F(CvDSListTest, ContainerInTheWorldsOrderNamedAsTheFlagSays) {
  // Admin (in Acme) and the units hold what the fixture put there; counts are of objects
  // directly below each listed one.
  std::vector<Listed> listed;
  ASSERT_EQ(ListAll(u".Acme", nullptr, 4096, listed), kCvDSOk);
  // Sales counts 2 for alice and P1, while Eng is empty and Admin is a plain user.
  const std::vector<Listed> typeless = {
      {u"Sales", u"Organizational Unit", Id("OU=Sales.O=Acme"), 2},
      {u"Eng", u"Organizational Unit", Id("OU=Eng.O=Acme"), 0},
      {u"Admin", u"User", Id("CN=Admin.O=Acme"), 0},
  };
  EXPECT_EQ(listed, typeless);

  // The parent is placed like any other name: "." climbs from Sales to Acme.
  listed.clear();
  ASSERT_EQ(ListAll(u".", nullptr, 4096, listed), kCvDSOk);
  EXPECT_EQ(listed, typeless);

  // The default flags gave bare names; with this one set, each name carries its type, such as
  // CN=alice.
  SetFlags(kCvDSFlagCanonicalNames);
  listed.clear();
  ASSERT_EQ(ListAll(u"OU=Sales.O=Acme", nullptr, 4096, listed), kCvDSOk);
  const std::vector<Listed> typed = {
      {u"CN=alice", u"User", Id("CN=alice.OU=Sales.O=Acme"), 0},
      {u"CN=P1", u"Vesk Printer", Id("CN=P1.OU=Sales.O=Acme"), 0},
  };
  EXPECT_EQ(listed, typed);
  listed.clear();
  ASSERT_EQ(ListAll(u"[Root]", nullptr, 4096, listed), kCvDSOk);
  // The count of 3 stands for Sales, Eng and Admin; alice and P1 are a level deeper and don't add
  // to it.
  EXPECT_EQ(listed, (std::vector<Listed>{{u"O=Acme", u"Organization", Id("O=Acme"), 3}}));
}

TEST_F(CvDSListTest, LargerThanOneBufferArrivesOverSeveralRounds) {
  AddUsers("OU=Eng.O=Acme", 150);
  // One deeper object under a listed name with escapes and other case still counts for it.
  Object("CN=u7.OU=Eng.O=Acme").name = "CN=U\\7.OU=Eng.O=Acme";
  DirectoryObject below;
  below.name = "CN=x.CN=u7.OU=Eng.O=Acme";
  below.className = "User";
  below.id = world_.World().AllocateId();
  // The new object names its parent "u7", while that parent is now stored as "U\7". The count is
  // right only if case and escape are both ignored.
  world_.World().directory.push_back(below);

  std::vector<Listed> listed;
  std::vector<uint32_t> rounds;
  ASSERT_EQ(ListAll(u".Eng.Acme", nullptr, 256, listed, &rounds), kCvDSOk);
  // The second round is the one measured because the first takes the shorter one-digit names: nine
  // of 24 bytes and the escaped one of 26 make 242, and another 26 would not fit. From u10 on,
  // nine names take 234 bytes and ten would take 260.
  ASSERT_GT(rounds.size(), 2u);
  // "u10".."u99" take 8 + 2 x 4 + 2 x 5 = 26 bytes each: nine fit in 256.
  EXPECT_EQ(rounds[1], 9u);
  for (uint32_t count : rounds) EXPECT_GT(count, 0u);
  ASSERT_EQ(listed.size(), 150u);
  for (size_t i = 0; i < listed.size(); ++i) {
    // The name comes back as it is stored, with its capital and its backslash, although matching
    // ignores both.
    const std::string expected = i == 7 ? "U\\7" : "u" + std::to_string(i);
    EXPECT_EQ(listed[i].name, std::u16string(expected.begin(), expected.end()));
    EXPECT_EQ(listed[i].subordinates, i == 7 ? 1u : 0u) << i;
  }
}

TEST_F(CvDSListTest, StoredNamesMatchWithoutRegardToTypesCaseOrEscapes) {
  auto add = [&](std::string name) {
    world_.World().directory.push_back({std::move(name), "User", world_.World().AllocateId(), {}});
  };
  // The five names expected at the end include this one, without types on its container and in
  // other case. The next has an escape inside "Sales" that changes nothing.
  add("CN=m1.sales.ACME");
  add("CN=m2.OU=S\\ales.O=Acme");
  add("CN=m3.OU=Sales.O=Acme.O=Other");  // deeper, elsewhere
  // A container name that is only a beginning of "Sales" doesn't match. In the next name the
  // escaped dot is part of the name, so that container is "Sales.x" and not "Sales".
  add("CN=m4.OU=Sale.O=Acme");
  add("CN=m5.OU=Sales\\.x.O=Acme");
  add("m6.Sales.Acme");
  add("CN=sub.OU=m6.OU=Sales.O=Acme");  // counts for m6, stored without the implied CN=
  std::vector<Listed> listed;
  ASSERT_EQ(ListAll(u".Sales.Acme", nullptr, 4096, listed), kCvDSOk);
  std::vector<std::pair<std::u16string, uint32_t>> names;
  for (const Listed& l : listed) names.emplace_back(l.name, l.subordinates);
  // The object below m6 is not listed itself, being one level too deep; it shows only as m6's
  // count of 1.
  EXPECT_EQ(names, (std::vector<std::pair<std::u16string, uint32_t>>{
                       {u"alice", 0}, {u"P1", 0}, {u"m1", 0}, {u"m2", 0}, {u"m6", 1}}));
}

TEST_F(CvDSListTest, ClassFilter) {
  // One character over the limit. The string is declared before the table because the table keeps
  // just a pointer to its characters.
  const std::u16string tooLong(kCvDSMaxAttrNameChars + 1, u'c');
  const struct {
    const char16_t* filter;
    std::vector<std::u16string> names;
    int32_t status;
  } cases[] = {
      {u"organizational unit", {u"Sales", u"Eng"}, kCvDSOk},
      {u"User", {u"Admin"}, kCvDSOk},
      {u"Queue", {}, kCvDSOk},
      {u"", {}, kCvDSErrBadName},
      {tooLong.c_str(), {}, kCvDSErrNameTooLong},
  };
  // Class names match without regard to case. A class that no object here has gives an empty
  // listing and no error, whereas an empty filter string is refused; only a null filter means
  // every class.
  for (const auto& c : cases) {
    std::vector<Listed> listed;
    EXPECT_EQ(ListAll(u".Acme", c.filter, 4096, listed), c.status);
    std::vector<std::u16string> names;
    for (const Listed& l : listed) names.push_back(l.name);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(CvDSListTest, MissingAndEmptyContainersAndMisuse) {
  std::vector<Listed> listed;
  EXPECT_EQ(ListAll(u".Nowhere.Acme", nullptr, 4096, listed), kCvDSErrNoSuchEntry);
  EXPECT_EQ(ListAll(u"X=Bad", nullptr, 4096, listed), kCvDSErrBadName);
  EXPECT_EQ(ListAll(nullptr, nullptr, 4096, listed), kCvDSErrBadParameter);
  // An empty container is a listing of nothing, finished at once.
  CvDSBuf_T result = Buffer(4096, kCvDSOpRead);
  CvDSIteration_T iteration = kCvDSNoIteration;
  ASSERT_EQ(CvDSList(context_, u".Eng.Acme", nullptr, &iteration, result), kCvDSOk);
  EXPECT_EQ(iteration, kCvDSNoIteration);
  // Starts at a value the call can't leave by chance, so the zero below must have been written by
  // it.
  uint32_t count = 99;
  ASSERT_EQ(CvDSGetObjectCount(context_, result, &count), kCvDSOk);
  EXPECT_EQ(count, 0u);
  // A listing buffer is no attribute result, and the other way round.
  EXPECT_EQ(CvDSGetAttrCount(context_, result, &count), kCvDSErrBadBuffer);
  // Reuses the same buffer, which now holds an attribute result, so the object count is refused in
  // turn.
  ASSERT_EQ(CvDSRead(context_, u"P1", kCvDSInfoNames, 1, nullptr, &iteration, result), kCvDSOk);
  EXPECT_EQ(CvDSGetObjectCount(context_, result, &count), kCvDSErrBadBuffer);

  // Another tree has no such container, not even its root.
  ASSERT_EQ(CvDSSetContext(context_, kCvDSCtxTreeName, u"OTHER_TREE"), kCvDSOk);
  EXPECT_EQ(ListAll(u"[Root]", nullptr, 4096, listed), kCvDSErrNoSuchEntry);
  // All the failed listings of this test wrote to the same list, so none of them delivered an
  // object.
  EXPECT_TRUE(listed.empty());
}

TEST_F(CvDSListTest, IterationsAreTheListingsOwn) {
  AddUsers("OU=Eng.O=Acme", 40);
  CvDSBuf_T result = Buffer(128, kCvDSOpRead);
  CvDSIteration_T listing = kCvDSNoIteration;
  ASSERT_EQ(CvDSList(context_, u".Eng.Acme", nullptr, &listing, result), kCvDSOk);
  ASSERT_NE(listing, kCvDSNoIteration);
  // A listing handle does not continue a read, nor a read handle a listing.
  CvDSIteration_T borrowed = listing;
  // Tried with a copy of the handle, so the listing's own handle is intact for the rounds that
  // follow.
  EXPECT_EQ(CvDSRead(context_, u"P1", kCvDSInfoNames, 1, nullptr, &borrowed, result),
            kCvDSErrBadIteration);
  // Thirty values are more than the 128-byte buffer takes, so the read below stays unfinished and
  // has a handle to lend.
  for (int i = 0; i < 30; ++i)
    Object("CN=P1.OU=Sales.O=Acme").attributes["Member"].push_back(DirText(std::to_string(i)));
  CvDSIteration_T read = kCvDSNoIteration;
  ASSERT_EQ(CvDSRead(context_, u"P1", kCvDSInfoNamesAndValues, 1, nullptr, &read, result), kCvDSOk);
  ASSERT_NE(read, kCvDSNoIteration);
  EXPECT_EQ(CvDSList(context_, u".Eng.Acme", nullptr, &read, result), kCvDSErrBadIteration);
  EXPECT_EQ(CvDSCloseIteration(context_, read, kCvDSOpRead), kCvDSOk);

  // Objects added meanwhile are not seen; the rest of the first call's objects arrive.
  AddUsers("OU=Eng.O=Acme", 1);
  uint32_t seen = 0;
  uint32_t rounds = 0;
  do {
    // The parent is not looked up again when a handle is passed, so a name that exists nowhere
    // does no harm. The buffer has been used for a read in between, so the remaining objects can't
    // be kept in it.
    ASSERT_EQ(CvDSList(context_, u"ignored", nullptr, &listing, result), kCvDSOk);
    uint32_t count = 0;
    ASSERT_EQ(CvDSGetObjectCount(context_, result, &count), kCvDSOk);
    seen += count;
  } while (listing != kCvDSNoIteration && ++rounds < 100);
  // Had the object added meanwhile been seen, this would be 36.
  EXPECT_EQ(seen, 40u - 5u);  // 128 bytes held the first five ("u0".."u4": 24 bytes each)

  // Closed early: the handle is gone.
  listing = kCvDSNoIteration;
  ASSERT_EQ(CvDSList(context_, u".Eng.Acme", nullptr, &listing, result), kCvDSOk);
  // The handle is closed under the list operation, just as the read's handle was closed under the
  // read operation.
  EXPECT_EQ(CvDSCloseIteration(context_, listing, kCvDSOpList), kCvDSOk);
  EXPECT_EQ(CvDSList(context_, u".Eng.Acme", nullptr, &listing, result), kCvDSErrBadIteration);
}

TEST_F(CvDSListTest, BufferTooSmallForOneObject) {
  AddUsers("OU=Eng.O=Acme", 1);
  // The listed name has 41 characters, or 82 bytes in UTF-16, and can't fit in 64. Since not even
  // one object fits, the call fails instead of returning an empty round with a handle, which would
  // never get any further.
  Object("CN=u0.OU=Eng.O=Acme").name = "CN=" + std::string(40, 'n') + ".OU=Eng.O=Acme";
  CvDSBuf_T result = Buffer(64, kCvDSOpRead);
  CvDSIteration_T iteration = kCvDSNoIteration;
  EXPECT_EQ(CvDSList(context_, u".Eng.Acme", nullptr, &iteration, result),
            kCvDSErrInsufficientBuffer);
  EXPECT_EQ(iteration, kCvDSNoIteration);
}

TEST_F(CvDSListTest, EveryCallIsLoggedAndCanBeMadeToFail) {
  // Cleared before the buffer is made, which is why the expected calls begin with allocating and
  // initializing it.
  TheCallLog().Clear();
  CvDSBuf_T result = Buffer(4096, kCvDSOpRead);
  CvDSIteration_T iteration = kCvDSNoIteration;
  // The failure applies to one call only: the same call made again succeeds, and the failed one
  // leaves the handle empty.
  TheFaults().FailNext("CvDSList", -634, 0x1000005);
  EXPECT_EQ(CvDSList(context_, u".Acme", u"User", &iteration, result), -634);
  EXPECT_EQ(iteration, kCvDSNoIteration);
  ASSERT_EQ(CvDSList(context_, u".Acme", u"User", &iteration, result), kCvDSOk);

  TheFaults().FailNext("CvDSGetObjectCount", kCvDSErrBadBuffer, 0);
  uint32_t count = 0;
  EXPECT_EQ(CvDSGetObjectCount(context_, result, &count), kCvDSErrBadBuffer);
  EXPECT_EQ(CvDSGetObjectCount(context_, result, &count), kCvDSOk);
  // Admin is the only user directly in Acme; alice is in Sales.
  EXPECT_EQ(count, 1u);
  TheFaults().FailNext("CvDSGetObjectName", kCvDSErrNoMoreItems, 0);
  char16_t name[kCvDSMaxDNBuffer];
  EXPECT_EQ(CvDSGetObjectName(context_, result, name, nullptr), kCvDSErrNoMoreItems);
  // The injected failure came before the cursor moved.
  ASSERT_EQ(CvDSGetObjectName(context_, result, name, nullptr), kCvDSOk);
  EXPECT_EQ(std::u16string(name), u"Admin");

  // Each name appears twice because the failed calls are logged like the successful ones.
  const std::vector<std::string> expected = {
      "CvDSAllocBuf",       "CvDSInitBuf",       "CvDSList",          "CvDSList",
      "CvDSGetObjectCount", "CvDSGetObjectCount", "CvDSGetObjectName", "CvDSGetObjectName"};
  EXPECT_EQ(TheCallLog().NamesStartingWith("CvDS"), expected);
  const std::vector<CallEntry> entries = TheCallLog().Entries();
  // Entry 2 follows the two buffer calls, so it is the listing that was made to fail; its
  // arguments are logged all the same, with the empty handle written as -1.
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[2].args,
            "ctx=" + std::to_string(context_) + " parent=\".Acme\" class=\"User\" iteration=-1");
}

}  // namespace
}  // namespace vesk::test
