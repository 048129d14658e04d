/*
 * Checks reading attributes of a directory object through result buffers. A test fills a request
 * with attribute names or asks for everything, calls CvDSRead, and then takes the results out in
 * sequence: the attribute count, a name with its value count and syntax, then that attribute's
 * values. When the results do not fit one buffer, the iteration handle stays open and the same
 * call is repeated for the next round; ReadAll wraps that loop. The remaining tests cover value
 * layouts, the required order of calls, iterations that were closed or belong to another context,
 * and the checks on buffer handles.
 */
#include <array>
#include <cstring>

#include "DirectoryFixture.h"

namespace vesk::test {
namespace {

constexpr const char16_t* kPrinter = u"CN=P1.OU=Sales.O=Acme";

class CvDSReadTest : public DirectoryFixture {
 protected:
  // A request naming `attributes`.
  CvDSBuf_T Request(std::initializer_list<const char16_t*> attributes) {
    CvDSBuf_T request = Buffer(4096, kCvDSOpRead);
    for (const char16_t* name : attributes) EXPECT_EQ(CvDSPutAttrName(context_, request, name), kCvDSOk);
    return request;
  }

  // What one filled buffer held. Values of all its attributes lie in one flat list, so a test that
  // needs to tell them apart should read a single attribute.
  struct Round {
    uint32_t attributes = 0;
    std::vector<std::u16string> names;
    std::vector<std::vector<uint8_t>> values;  // each value's bytes as read
  };

  // Reads every round of one CvDSRead iteration through a result buffer of `size` bytes.
  int32_t ReadAll(const char16_t* object, CvDSBuf_T request, uint32_t size, uint32_t infoType,
                  std::vector<Round>& rounds) {
    // Rounds are appended to the caller's list, which is not cleared first. A failing read returns
    // its status at once and leaves the rounds gathered before it in place.
    CvDSBuf_T result = Buffer(size, kCvDSOpRead);
    CvDSIteration_T iteration = kCvDSNoIteration;
    do {
      // A null request doubles as the wish for all attributes. The iteration handle is updated by
      // the call and decides whether another round follows.
      const int32_t status =
          CvDSRead(context_, object, infoType, request == nullptr, request, &iteration, result);
      if (status != kCvDSOk) return status;
      Round& round = rounds.emplace_back();
      EXPECT_EQ(CvDSGetAttrCount(context_, result, &round.attributes), kCvDSOk);
      for (uint32_t a = 0; a < round.attributes; ++a) {
        char16_t name[kCvDSMaxAttrNameChars + 1];
        uint32_t count = 0;
        uint32_t syntax = 0;
        EXPECT_EQ(CvDSGetAttrName(context_, result, name, &count, &syntax), kCvDSOk);
        round.names.push_back(name);
        // The results are taken strictly in sequence, so every value has to be read before the
        // next name. For a read of names only the count has to be 0, as AllAttributesOrNamesOnly
        // expects no values.
        for (uint32_t v = 0; v < count; ++v) {
          uint32_t valueSize = 0;
          EXPECT_EQ(CvDSComputeAttrValSize(context_, result, syntax, &valueSize), kCvDSOk);
          // Aligned because some syntaxes are written as a record with a pointer at the start of
          // the area.
          alignas(8) std::array<uint8_t, 1024> area{};
          EXPECT_LE(valueSize, area.size());
          EXPECT_EQ(CvDSGetAttrVal(context_, result, syntax, area.data(), uint32_t(area.size())),
                    kCvDSOk);
          // Copies the bytes out of a local area. A pointer inside a copied record still refers to
          // that area and must not be followed later; TypedName works by position for this reason.
          round.values.emplace_back(area.begin(), area.begin() + valueSize);
        }
      }
      // Stops a handle that stays open forever from hanging the test: the 101st round fails here
      // and ends the loop.
      EXPECT_LE(rounds.size(), 100u) << "the iteration does not end";
    } while (iteration != kCvDSNoIteration && rounds.size() <= 100);
    return kCvDSOk;
  }

  // Takes a typed name apart from its copied bytes, ignoring the record's own pointer. The name's
  // length is what follows the record, in 2-byte units, less the terminator:
  // "CN=Queue0.OU=Sales.O=Acme" takes 52 bytes, and 52 / 2 - 1 = 25 characters.
  static std::u16string TypedName(const std::vector<uint8_t>& bytes, uint32_t* level) {
    CvDSTypedName_T record;
    std::memcpy(&record, bytes.data(), sizeof record);
    *level = record.level;
    // The name sits right after the record in the same value area.
    std::u16string name(reinterpret_cast<const char16_t*>(bytes.data() + sizeof record),
                        (bytes.size() - sizeof record) / 2 - 1);
    return name;
  }
};

TEST_F(CvDSReadTest, ValueSetLargerThanOneBufferArrivesOverSeveralRounds) {
  DirectoryObject& printer = Object("CN=P1.OU=Sales.O=Acme");
  // As read back, the names alone take 52 or 54 bytes each, over 3000 for the 60 values, so
  // buffers of 1024 bytes need more than two rounds.
  for (int i = 0; i < 60; ++i) {
    DirectoryValue queue = DirText("CN=Queue" + std::to_string(i) + ".OU=Sales.O=Acme", 25);
    // The number comes back as the level. Using the index ties each level to its own name.
    queue.number = i;
    printer.attributes["Vesk Printer Queue List"].push_back(queue);
  }
  std::vector<Round> rounds;
  ASSERT_EQ(ReadAll(kPrinter, Request({u"Vesk Printer Queue List"}), 1024,
                    kCvDSInfoNamesAndValues, rounds),
            kCvDSOk);
  ASSERT_GT(rounds.size(), 2u);
  std::vector<std::pair<std::u16string, uint32_t>> seen;
  for (const Round& round : rounds) {
    // The attribute goes on in every round: its name heads each buffer.
    EXPECT_EQ(round.names, std::vector<std::u16string>{u"Vesk Printer Queue List"});
    for (const auto& bytes : round.values) {
      uint32_t level = 0;
      std::u16string name = TypedName(bytes, &level);
      seen.emplace_back(std::move(name), level);
    }
  }
  ASSERT_EQ(seen.size(), 60u);
  // Comparing by index shows that the values keep their stored order and that none is lost or
  // repeated where one round ends and the next begins.
  for (uint32_t i = 0; i < 60; ++i) {
    const std::string expected = "CN=Queue" + std::to_string(i) + ".OU=Sales.O=Acme";
    EXPECT_EQ(seen[i].first, std::u16string(expected.begin(), expected.end()));
    EXPECT_EQ(seen[i].second, i);
  }
}

TEST_F(CvDSReadTest, AllAttributesOrNamesOnly) {
  Object("CN=P1.OU=Sales.O=Acme").attributes["Host Server"].push_back(DirText("CN=FS1.O=Acme", 1));
  std::vector<Round> rounds;
  // The null request makes ReadAll ask for all attributes, including the Description that the
  // printer already has.
  ASSERT_EQ(ReadAll(kPrinter, nullptr, 4096, kCvDSInfoNames, rounds), kCvDSOk);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].names, (std::vector<std::u16string>{u"Description", u"Host Server"}));
  EXPECT_TRUE(rounds[0].values.empty());
}

TEST_F(CvDSReadTest, AbsentAttributesAndObjects) {
  std::vector<Round> rounds;
  EXPECT_EQ(ReadAll(kPrinter, Request({u"Vesk Printer Queue List"}), 4096,
                    kCvDSInfoNamesAndValues, rounds),
            kCvDSErrNoSuchAttribute);
  EXPECT_EQ(ReadAll(u"CN=Nobody.O=Acme", Request({u"Description"}), 4096,
                    kCvDSInfoNamesAndValues, rounds),
            kCvDSErrNoSuchEntry);
  // Present attributes come back even when another one named is absent.
  rounds.clear();
  // "description" matches regardless of case, and the name comes back as it is stored. The missing
  // attribute is skipped silently here; it is an error when nothing requested is present, as
  // above.
  ASSERT_EQ(ReadAll(u"P1", Request({u"Missing", u"description"}), 4096, kCvDSInfoNamesAndValues,
                    rounds),
            kCvDSOk);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].names, std::vector<std::u16string>{u"Description"});
}

TEST_F(CvDSReadTest, EachSyntaxInItsLayout) {
  DirectoryObject& printer = Object("CN=P1.OU=Sales.O=Acme");
  DirectoryValue address = DirNumber(1, 12);
  address.bytes = {0, 0, 10, 1, 2, 3};
  DirectoryValue octets = DirNumber(0, 9);
  octets.bytes = {0xDE, 0xAD};
  // Replaces the printer's whole attribute map, so the result holds exactly these five and no
  // Description.
  printer.attributes = {{"Name", {DirText("CN=FS1.O=Acme", 1)}},
                        {"Count", {DirNumber(-7)}},
                        {"Flag", {DirNumber(1, 7)}},
                        {"Octets", {octets}},
                        {"Address", {address}}};
  CvDSBuf_T result = Buffer(4096, kCvDSOpRead);
  CvDSIteration_T iteration = kCvDSNoIteration;
  ASSERT_EQ(CvDSRead(context_, kPrinter, kCvDSInfoNamesAndValues, 1, nullptr, &iteration, result),
            kCvDSOk);
  // Everything fitted into one buffer, so no iteration is left open.
  EXPECT_EQ(iteration, kCvDSNoIteration);

  // Sizes cover the whole value area: a fixed record plus its data bytes, or the text with its
  // terminator. "CN=FS1.O=Acme" has 13 characters, hence 2 * 14 = 28 bytes.
  struct Expected {
    std::u16string name;
    uint32_t syntax;
    uint32_t size;
  };
  // Attributes come in name order.
  const Expected expected[] = {
      {u"Address", 12, uint32_t(sizeof(CvDSNetAddress_T)) + 6},
      {u"Count", 8, 4},
      {u"Flag", 7, 1},
      {u"Name", 1, 2 * 14},
      {u"Octets", 9, uint32_t(sizeof(CvDSOctetString_T)) + 2},
  };
  for (const Expected& e : expected) {
    char16_t name[kCvDSMaxAttrNameChars + 1];
    uint32_t count = 0;
    uint32_t syntax = 0;
    ASSERT_EQ(CvDSGetAttrName(context_, result, name, &count, &syntax), kCvDSOk);
    EXPECT_EQ(name, e.name);
    EXPECT_EQ(syntax, e.syntax);
    uint32_t size = 0;
    ASSERT_EQ(CvDSComputeAttrValSize(context_, result, syntax, &size), kCvDSOk);
    EXPECT_EQ(size, e.size);
    alignas(8) std::array<uint8_t, 64> area;
    // The pattern makes stray writes visible, both after the refused call and in the byte just
    // past the value.
    area.fill(0xEE);
    // One byte short: refused, nothing written, the value still next.
    EXPECT_EQ(CvDSGetAttrVal(context_, result, syntax, area.data(), size - 1),
              kCvDSErrInsufficientBuffer);
    EXPECT_EQ(area[0], 0xEE);
    ASSERT_EQ(CvDSGetAttrVal(context_, result, syntax, area.data(), size), kCvDSOk);
    EXPECT_EQ(area[size], 0xEE) << "wrote past the value's size";
    if (e.syntax == 12) {
      CvDSNetAddress_T record;
      std::memcpy(&record, area.data(), sizeof record);
      EXPECT_EQ(record.addressType, 1u);
      ASSERT_EQ(record.addressLength, 6u);
      // The record's pointer leads to the bytes placed right behind it in the caller's own area,
      // so it is good for as long as that area is. The byte at offset 3 of 0, 0, 10, 1, 2, 3 is
      // the 1 checked next.
      EXPECT_EQ(record.address, area.data() + sizeof record);
      EXPECT_EQ(area[sizeof record + 3], 1);
    } else if (e.syntax == 8) {
      int32_t number = 0;
      std::memcpy(&number, area.data(), 4);
      EXPECT_EQ(number, -7);
    } else if (e.syntax == 7) {
      EXPECT_EQ(area[0], 1);
    } else if (e.syntax == 1) {
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(area.data())), u"CN=FS1.O=Acme");
    } else {
      CvDSOctetString_T record;
      std::memcpy(&record, area.data(), sizeof record);
      ASSERT_EQ(record.length, 2u);
      EXPECT_EQ(record.data[1], 0xAD);
    }
    // Each attribute has one value, so a second read finds none even with ample room. The next
    // turn of the loop then moves on to the next name.
    EXPECT_EQ(CvDSGetAttrVal(context_, result, syntax, area.data(), 64), kCvDSErrNoMoreItems);
  }
  char16_t name[kCvDSMaxAttrNameChars + 1];
  EXPECT_EQ(CvDSGetAttrName(context_, result, name, nullptr, nullptr), kCvDSErrNoMoreItems);
}

TEST_F(CvDSReadTest, ResultBufferOrder) {
  CvDSBuf_T result = Buffer(4096, kCvDSOpRead);
  uint32_t size = 0;
  alignas(8) std::array<uint8_t, 64> area{};
  // Results are read only from a buffer that a read filled, names before values.
  EXPECT_EQ(CvDSGetAttrCount(context_, result, &size), kCvDSErrBadBuffer);
  CvDSIteration_T iteration = kCvDSNoIteration;
  ASSERT_EQ(CvDSRead(context_, kPrinter, kCvDSInfoNamesAndValues, 1, nullptr, &iteration, result),
            kCvDSOk);
  // The buffer is filled now, but no name has been taken yet, so there is no current attribute
  // whose value could be measured or read.
  EXPECT_EQ(CvDSComputeAttrValSize(context_, result, 3, &size), kCvDSErrBadRequest);
  EXPECT_EQ(CvDSGetAttrVal(context_, result, 3, area.data(), 64), kCvDSErrBadRequest);
  char16_t name[kCvDSMaxAttrNameChars + 1];
  ASSERT_EQ(CvDSGetAttrName(context_, result, name, nullptr, nullptr), kCvDSOk);
  // The current attribute is the text Description. A number syntax is refused for it, while
  // another text syntax is accepted.
  EXPECT_EQ(CvDSComputeAttrValSize(context_, result, 8, &size), kCvDSErrBadSyntax);
  EXPECT_EQ(CvDSComputeAttrValSize(context_, result, 2, &size), kCvDSOk);  // a text is a text
}

TEST_F(CvDSReadTest, BufferTooSmallForOneValue) {
  // One hundred characters take 200 bytes in UTF-16, more than the 128 of the result buffer.
  // Repeating the call could not help, so the read fails instead of starting an iteration.
  Object("CN=P1.OU=Sales.O=Acme").attributes["Description"] = {DirText(std::string(100, 'x'))};
  CvDSBuf_T result = Buffer(128, kCvDSOpRead);
  CvDSIteration_T iteration = kCvDSNoIteration;
  EXPECT_EQ(CvDSRead(context_, kPrinter, kCvDSInfoNamesAndValues, 1, nullptr, &iteration, result),
            kCvDSErrInsufficientBuffer);
  EXPECT_EQ(iteration, kCvDSNoIteration);
}

TEST_F(CvDSReadTest, IterationsCloseAndStaySeparate) {
  DirectoryObject& printer = Object("CN=P1.OU=Sales.O=Acme");
  // Thirty texts of 8 or 9 characters need well over 500 bytes, so a 256-byte buffer leaves the
  // iteration open after the first round.
  for (int i = 0; i < 30; ++i) printer.attributes["Member"].push_back(DirText("member " + std::to_string(i)));
  CvDSBuf_T result = Buffer(256, kCvDSOpRead);
  CvDSIteration_T iteration = kCvDSNoIteration;
  ASSERT_EQ(CvDSRead(context_, kPrinter, kCvDSInfoNamesAndValues, 1, nullptr, &iteration, result),
            kCvDSOk);
  ASSERT_NE(iteration, kCvDSNoIteration);

  // Another context cannot continue it.
  CvDSContext_T other = kCvDSNoContext;
  ASSERT_EQ(CvDSCreateContext(&other), kCvDSOk);
  // A copy is passed, so whatever the refused call does to its argument, the real handle stays
  // usable for the checks below.
  CvDSIteration_T borrowed = iteration;
  EXPECT_EQ(CvDSRead(other, kPrinter, kCvDSInfoNamesAndValues, 1, nullptr, &borrowed, result),
            kCvDSErrBadIteration);
  EXPECT_EQ(CvDSCloseIteration(other, iteration, kCvDSOpRead), kCvDSErrBadIteration);
  CvDSFreeContext(other);

  EXPECT_EQ(CvDSCloseIteration(context_, iteration, kCvDSOpRead), kCvDSOk);
  // The variable still holds the old handle, and a closed iteration is refused rather than started
  // again from the beginning.
  EXPECT_EQ(CvDSRead(context_, kPrinter, kCvDSInfoNamesAndValues, 1, nullptr, &iteration, result),
            kCvDSErrBadIteration);
  // Closing when no iteration is open counts as success, so a caller may close without checking
  // first.
  EXPECT_EQ(CvDSCloseIteration(context_, kCvDSNoIteration, kCvDSOpRead), kCvDSOk);
}

TEST_F(CvDSReadTest, BuffersAreCheckedHandles) {
  CvDSBuf_T buffer = nullptr;
  EXPECT_EQ(CvDSAllocBuf(16, &buffer), kCvDSErrBadParameter);
  ASSERT_EQ(CvDSAllocBuf(100, &buffer), kCvDSOk);
  ASSERT_EQ(CvDSInitBuf(context_, kCvDSOpRead, buffer), kCvDSOk);
  // 100 bytes hold two names of 20 characters (46 bytes each) and 8 more, not 10.
  EXPECT_EQ(CvDSPutAttrName(context_, buffer, u"aaaaaaaaaaaaaaaaaaaa"), kCvDSOk);
  EXPECT_EQ(CvDSPutAttrName(context_, buffer, u"bbbbbbbbbbbbbbbbbbbb"), kCvDSOk);
  // A name takes 4 bytes plus 2 for each character and its terminator: 4 + 2 * 21 = 46 for the two
  // above, 10 for "cc" and 8 for "c". The refused name uses no space, so "c" still fits
  // afterwards.
  EXPECT_EQ(CvDSPutAttrName(context_, buffer, u"cc"), kCvDSErrBufferFull);
  EXPECT_EQ(CvDSPutAttrName(context_, buffer, u"c"), kCvDSOk);
  // The buffer is full by now, yet the length is what gets reported: it is checked before the
  // space.
  EXPECT_EQ(CvDSPutAttrName(context_, buffer, std::u16string(kCvDSMaxAttrNameChars + 1, u'n').c_str()),
            kCvDSErrNameTooLong);
  EXPECT_EQ(CvDSPutChange(context_, buffer, kCvDSChangeAddValue, u"x"), kCvDSErrBadBuffer);
  EXPECT_EQ(CvDSInitBuf(context_, 77, buffer), kCvDSErrBadParameter);
  EXPECT_EQ(CvDSFreeBuf(buffer), kCvDSOk);
  // The handle value is unchanged after the free, but both this second free and the reuse below
  // are recognised and refused.
  EXPECT_EQ(CvDSFreeBuf(buffer), kCvDSErrBadBuffer);
  EXPECT_EQ(CvDSInitBuf(context_, kCvDSOpRead, buffer), kCvDSErrBadBuffer);
}

}  // namespace
}  // namespace vesk::test
