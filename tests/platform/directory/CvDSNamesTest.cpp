#include <array>
#include <string>

#include "DirectoryFixture.h"

namespace vesk::test {
namespace {

constexpr char16_t kSentinel = 0xBEEF;

struct NameCase {
  uint32_t flags;
  std::u16string in;
  int32_t status;
  std::u16string out;
};

// The name calls with an output buffer guarded by a sentinel.
class CvDSNamesTest : public DirectoryFixture {
 protected:
  using NameCall = int32_t (*)(CvDSContext_T, const char16_t*, char16_t*);
  // Runs one name call; the status, and the output read back (checked for the sentinel).
  std::pair<int32_t, std::u16string> Run(NameCall call, const std::u16string& name) {
    out_.fill(kSentinel);
    const int32_t status = call(context_, name.c_str(), out_.data());
    EXPECT_EQ(out_[kCvDSMaxDNBuffer], kSentinel) << "wrote past the name buffer";
    return {status, std::u16string(out_.data())};
  }

  // Each case with its flags set first.
  void Expect(NameCall call, std::initializer_list<NameCase> cases) {
    for (const NameCase& c : cases) {
      SetFlags(c.flags);
      auto [status, out] = Run(call, c.in);
      EXPECT_EQ(status, c.status) << std::string(c.in.begin(), c.in.end());
      EXPECT_EQ(out, c.out) << std::string(c.in.begin(), c.in.end());
    }
  }

  std::array<char16_t, kCvDSMaxDNBuffer + 1> out_{};
};

TEST_F(CvDSNamesTest, CanonicalizePlacesNamesInTheTreeAndTypesThem) {
  Expect(CvDSCanonicalizeName, {
      {0, u"Printer1", kCvDSOk, u"CN=Printer1.OU=Sales.O=Acme"},
      {0, u"Printer1.", kCvDSOk, u"CN=Printer1.O=Acme"},
      {0, u"X.Y..", kCvDSOk, u"CN=X.O=Y"},  // climbing to the root leaves X at the top
      {0, u".", kCvDSOk, u"O=Acme"},
      {0, u"..", kCvDSOk, u"[Root]"},
      {0, u".Printer1.Sales.Acme", kCvDSOk, u"CN=Printer1.OU=Sales.O=Acme"},
      {0, u"CN=X.O=Other", kCvDSOk, u"CN=X.O=Other"},  // an O= top is already complete
      {0, u"cn=x.ou=Sales", kCvDSOk, u"CN=x.OU=Sales.OU=Sales.O=Acme"},
      {0, u".Eng.Acme", kCvDSOk, u"OU=Eng.O=Acme"},     // the directory's own types
      {0, u".New.Acme", kCvDSOk, u"CN=New.O=Acme"},     // types by position
      {0, u".A.B.C.US", kCvDSOk, u"CN=A.OU=B.OU=C.O=US"},
      {0, u".X.C=US", kCvDSOk, u"O=X.C=US"},
      {0, u"CN=A\\.B", kCvDSOk, u"CN=A\\.B.OU=Sales.O=Acme"},
      {0, u"[Root]", kCvDSOk, u"[Root]"},
      {kCvDSFlagCanonicalNames, u"Printer1.Sales.Acme", kCvDSOk, u"CN=Printer1.OU=Sales.O=Acme"},
      {kCvDSFlagCanonicalNames, u".Admin.Acme", kCvDSOk, u"CN=Admin.O=Acme"},
      {kCvDSFlagCanonicalNames, u"Printer1.", kCvDSErrBadName, u""},
      {0, u"", kCvDSErrBadName, u""},
      {0, u"A..B", kCvDSErrBadName, u""},
      {0, u"Foo=Bar", kCvDSErrBadName, u""},
      {0, u"CN=", kCvDSErrBadName, u""},
      {0, u"A\\", kCvDSErrBadName, u""},
      {0, u".A.", kCvDSErrBadName, u""},
      {0, u"A...", kCvDSErrBadName, u""},  // three levels up from a context two deep
  });
}

TEST_F(CvDSNamesTest, RemoveAllTypesKeepsEverythingButTheTypes) {
  Expect(
      CvDSRemoveAllTypes,
      {
          {0, u"CN=A.OU=B.O=C", kCvDSOk, u"A.B.C"},
          {0, u".CN=A\\.B.O=C", kCvDSOk, u".A\\.B.C"},
          {0, u"cn=x.Y.", kCvDSOk, u"x.Y."},
          {0, u"A\\=B.O=C", kCvDSOk, u"A\\=B.C"},
          {0, u"[Root]", kCvDSOk, u"[Root]"},
          // An object named like the root keeps being that object, and stays so on a second pass.
          {0, u"CN=[root]", kCvDSOk, u"\\[root]"},
          {0, u"CN=[Root]", kCvDSOk, u"\\[Root]"},
          {0, u"\\[root]", kCvDSOk, u"\\[root]"},
          {0, u"CN=[root].O=Acme", kCvDSOk, u"[root].Acme"},
          {0, u".CN=[Root]", kCvDSOk, u".[Root]"},  // from the root: no way to read it as the root
          {0, u"Foo=Bar", kCvDSErrBadName, u""},
      });
}

TEST_F(CvDSNamesTest, AbbreviateDropsTheNameContext) {
  Expect(CvDSAbbreviateName, {
      {kCvDSFlagCanonicalNames, u"Printer1.Sales.Acme", kCvDSOk, u"Printer1"},
      {kCvDSFlagCanonicalNames, u".Printer1.Sales.Acme", kCvDSOk, u"Printer1"},
      {kCvDSFlagCanonicalNames, u"CN=Printer1.OU=Sales.O=Acme", kCvDSOk, u"CN=Printer1"},
      {kCvDSFlagCanonicalNames, u"CN=Q.OU=Eng.OU=Sales.O=Acme", kCvDSOk, u"CN=Q.OU=Eng"},
      {kCvDSFlagCanonicalNames, u"Admin.Acme", kCvDSOk, u".Admin.Acme"},
      {kCvDSFlagCanonicalNames, u"CN=Admin.O=Acme", kCvDSOk, u"CN=Admin.O=Acme"},
      {kCvDSFlagCanonicalNames, u"Sales.Acme", kCvDSOk, u".Sales.Acme"},
      {kCvDSFlagCanonicalNames, u"CN=P.OU=Eng.O=Acme", kCvDSOk, u"CN=P.OU=Eng.O=Acme"},
      {0, u"Printer1", kCvDSOk, u"Printer1"},
      {0, u"Admin.", kCvDSOk, u"Admin.O=Acme"},
  });
}

TEST_F(CvDSNamesTest, NamesAtTheLengthLimit) {
  const std::u16string longest(kCvDSMaxDNChars, u'a');
  auto [status, out] = Run(CvDSRemoveAllTypes, longest);
  EXPECT_EQ(status, kCvDSOk);
  EXPECT_EQ(out, longest);

  std::tie(status, out) = Run(CvDSRemoveAllTypes, longest + u"a");
  EXPECT_EQ(status, kCvDSErrNameTooLong);
  EXPECT_EQ(out, u"");

  // Short enough to read, too long once the name context is added.
  const std::u16string leaf(kCvDSMaxDNChars - 18, u'p');  // + "CN=" and ".OU=Sales.O=Acme"
  std::tie(status, out) = Run(CvDSCanonicalizeName, leaf);
  EXPECT_EQ(status, kCvDSErrNameTooLong);
  EXPECT_EQ(out, u"");
  std::tie(status, out) = Run(CvDSCanonicalizeName, leaf.substr(1));
  EXPECT_EQ(status, kCvDSOk);
  EXPECT_EQ(out.size(), kCvDSMaxDNChars);
}

TEST_F(CvDSNamesTest, BadArguments) {
  char16_t out[kCvDSMaxDNBuffer];
  EXPECT_EQ(CvDSCanonicalizeName(context_, nullptr, out), kCvDSErrBadParameter);
  EXPECT_EQ(CvDSCanonicalizeName(context_, u"A", nullptr), kCvDSErrBadParameter);
  EXPECT_EQ(CvDSRemoveAllTypes(context_ + 1000, u"A", out), kCvDSErrBadContext);
  CvDSContext_T freed = kCvDSNoContext;
  ASSERT_EQ(CvDSCreateContext(&freed), kCvDSOk);
  ASSERT_EQ(CvDSFreeContext(freed), kCvDSOk);
  EXPECT_EQ(CvDSAbbreviateName(freed, u"A", out), kCvDSErrBadContext);
  EXPECT_EQ(CvDSFreeContext(freed), kCvDSErrBadContext);
}

}  // namespace
}  // namespace vesk::test
