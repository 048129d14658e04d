/*
 * Checks the texts that CreateErrorStringFromLibError builds from an accessor's error fields and
 * the boxes that MessageERR puts up. The fixture makes a module with known strings the current one
 * and installs a responder that records the box in boxes_ and returns answer_, so no user is
 * needed. Text() fills the shared accessor and hands the result back as a std::string. Allocation
 * failures come from the fault injector, armed just before the call that is to fail.
 */
#include "core/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "core/StringValue.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "owl/Window.h"
#include "owl/WindowApi.h"
#include "runtime/FaultInjector.h"
#include "win/MessageBox.h"

namespace {

// A resource module made in memory, so every text below is known exactly.
const VeskResString kStrings[] = {
    {100, "Printer &0 on &1, &x and &9."},
    {101, "Title"},
    {102, "Could not remove it."},
    {4653, ": status %ld (%s)"},  // the stray %s must stay text
    {4654, "Out of memory."},
    {4666, "Failed"},
    {4685, " - Print"},
};
// Ids 998 and 999 are left out of the table: the missing-string checks ask for them.
const VeskResourceTable kTable = {kVeskResourceMagic, kVeskResourceVersion, "TEST", kStrings,
                                  sizeof kStrings / sizeof kStrings[0], nullptr, 0, nullptr, 0};

class ErrorTextTest : public testing::Test {
 protected:
  void SetUp() override {
    previousModule_ = TheModuleState().resourceModule;
    TheModuleState().resourceModule = &module_;
    // The responder captures this, so TearDown has to swap it out before the fixture goes.
    previousResponder_ = SetMessageBoxResponder([this](const MessageBoxCall& call) {
      boxes_.push_back(call);
      return answer_;
    });
  }
  void TearDown() override {
    TheModuleState().resourceModule = previousModule_;
    SetMessageBoxResponder(std::move(previousResponder_));
    // A fault armed but not used up could otherwise hit an allocation in the next test.
    vesk::TheFaults().Clear();
  }

  // Sets all five fields on each call, so nothing of the previous case shows through. The result
  // is copied before MyFree, and "<null>" tells a missing string from an empty one.
  std::string Text(uint32_t word, int32_t detail1 = 0, int32_t detail2 = 0,
                   CvDPErrorDetail* record = nullptr, char* detailText = nullptr) {
    accessor_.errorWord = word;
    accessor_.detailWord1 = detail1;
    accessor_.detailWord2 = detail2;
    accessor_.detailRecord = record;
    accessor_.detailText = detailText;
    char* text = nullptr;
    CreateErrorStringFromLibError(&accessor_, &text);
    std::string result = text ? text : "<null>";
    MyFree(text);
    return result;
  }

  TModule module_{"TEST", &kTable};
  TModule* previousModule_ = nullptr;
  MessageBoxResponder previousResponder_;
  std::vector<MessageBoxCall> boxes_;
  int answer_ = IDOK;
  CvDPAccessor accessor_{};
};

}  // namespace

TEST_F(ErrorTextTest, TextByClassOfTheErrorWord) {
  char why[] = "no rights";
  uint32_t selection[] = {2};
  CvDPErrorDetail security{0, 0, nullptr};
  CvDPErrorDetail exists{4, 0, selection};
  CvDPErrorDetail update{7, 0, nullptr};
  CvDPErrorDetail beyond{8, 0, nullptr};
  CvDPErrorDetail noSelection{4, 0, nullptr};
  // For 0x1000005 the text is string 4666 followed by string 4653 with d1 in place of %ld:
  // "Failed" and ": status -601 (%s)". A record whose first field is 8, or 4 without a selection,
  // adds nothing to "Failed".
  struct Case {
    uint32_t word;
    int32_t d1, d2;
    CvDPErrorDetail* record;
    char* detailText;
    const char* expected;
  } cases[] = {
      {0x30A0001, 5, 6, nullptr, nullptr, "Out of memory."},
      {0x3000002, 1, -2, nullptr, nullptr, "Failed (0x03000002 : 1 : -2)"},
      {0x5130008, 7, 0, nullptr, why, "Failed (0x05130008 : 7 : no rights)"},
      {0x5000001, 7, 0, nullptr, nullptr, "Failed (0x05000001 : 7 : )"},
      {0x1000001, 0, 0, nullptr, nullptr, "Failed (0x01000001 : 0)"},
      {0x1000005, -601, 0, nullptr, nullptr, "Failed: status -601 (%s)"},
      {0x150001, 0, 0, &security, nullptr, "Failed ( CVDP_ERROR_TYPE_SECURITY)"},
      {0x150001, 0, 0, &exists, nullptr, "Failed (CVDP_SELECTION_OBJECT_EXISTS)"},
      {0x150001, 0, 0, &update, nullptr, "Failed ( CVDP_ERROR_TYPE_UPDATE)"},
      {0x150001, 0, 0, &beyond, nullptr, "Failed"},
      {0x150001, 0, 0, &noSelection, nullptr, "Failed"},
      {0x150001, 0, 0, nullptr, nullptr, "Failed"},
      {0xC0014, 9, 9, nullptr, nullptr, "Failed (0x000C0014)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.word, c.d1, c.d2, c.record, c.detailText), c.expected) << std::hex << c.word;
}

// The string passed in is replaced on success and gone after a failure, so the caller is not left
// holding the text of an earlier error.
TEST_F(ErrorTextTest, ReplacesTheOldStringAndFreesItWhenMemoryRunsOut) {
  char* text = nullptr;
  ASSERT_EQ(HeySetString(&text, "old"), 0);
  accessor_.errorWord = 0xC0014;
  CreateErrorStringFromLibError(&accessor_, &text);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Failed (0x000C0014)");

  vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);  // the work buffer
  CreateErrorStringFromLibError(&accessor_, &text);
  EXPECT_EQ(text, nullptr);

  ASSERT_EQ(HeySetString(&text, "old"), 0);
  accessor_.errorWord = 0x1000005;
  // The count of 1 lets the work buffer's allocation through, so the failure comes one step later.
  vesk::TheFaults().FailLater("GlobalAlloc", 1, 0, 0);  // the directory format's buffer
  CreateErrorStringFromLibError(&accessor_, &text);
  EXPECT_EQ(text, nullptr);

  CreateErrorStringFromLibError(nullptr, &text);  // nothing to describe: unchanged
  EXPECT_EQ(text, nullptr);
  CreateErrorStringFromLibError(&accessor_, nullptr);
}

TEST_F(ErrorTextTest, MessageBoxTextsSubstitutionsAndErrorLine) {
  const char* subs[] = {"A", "B"};
  answer_ = IDCANCEL;
  // The return value is the responder's answer, passed on unchanged. In the text, &0 becomes A and
  // &1 becomes B, while &x names no index and stays as it is.
  EXPECT_EQ(MessageERR(nullptr, &module_, 0, 101, 100, MB_OKCANCEL | MB_ICONEXCLAMATION, nullptr,
                       nullptr, subs, 2, nullptr),
            IDCANCEL);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "Title - Print");
  EXPECT_EQ(boxes_[0].text, "Printer A on B, &x and .");  // "&9" is outside the array
  EXPECT_EQ(boxes_[0].flags, MB_OKCANCEL | MB_ICONEXCLAMATION);

  answer_ = IDOK;
  // A null entry inside the array expands to nothing, which leaves two spaces before "on".
  const char* withNull[] = {nullptr, "B"};
  MessageERR(nullptr, &module_, 0, 0, 100, MB_OK, " [end]", "Own title", withNull, 2, nullptr);
  EXPECT_EQ(boxes_[1].caption, "Own title - Print");
  EXPECT_EQ(boxes_[1].text, "Printer  on B, &x and . [end]");

  accessor_.errorWord = 0x1000001;
  MessageERR(nullptr, &module_, 0, 999, 102, MB_OK, nullptr, nullptr, nullptr, 0, &accessor_);
  EXPECT_EQ(boxes_[2].caption, " - Print");  // a missing title string: the ending alone
  EXPECT_EQ(boxes_[2].text, "Could not remove it.Failed (0x01000001 : 0)");  // appended directly

  MessageERR(nullptr, &module_, 0, 101, 998, MB_OK, nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(boxes_[3].text, "");  // a missing message still shows the box
}

// Each refusal returns -1 and shows no box: neither module nor window, title id 0 without a title
// text, and no memory for the expansion.
TEST_F(ErrorTextTest, MessageBoxRefusals) {
  EXPECT_EQ(MessageERR(nullptr, nullptr, 0, 101, 102, MB_OK, nullptr, nullptr, nullptr, 0, nullptr),
            -1);
  EXPECT_EQ(MessageERR(nullptr, &module_, 0, 0, 102, MB_OK, nullptr, nullptr, nullptr, 0, nullptr),
            -1);
  const char* subs[] = {"A"};
  vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);  // the expansion buffer
  EXPECT_EQ(MessageERR(nullptr, &module_, 0, 101, 100, MB_OK, nullptr, nullptr, subs, 1, nullptr),
            -1);
  EXPECT_TRUE(boxes_.empty());
}

// The two substitutions come to 10000 characters, more than the text may hold. They are cut to
// fit, and the eight characters of the suffix still end the text whole.
TEST_F(ErrorTextTest, ExpansionStaysWithinItsBufferAndKeepsTheSuffix) {
  std::string huge(5000, 'x');
  const char* subs[] = {huge.c_str(), huge.c_str()};
  MessageERR(nullptr, &module_, 0, 101, 100, MB_OK, "<suffix>", nullptr, subs, 2, nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_LT(boxes_[0].text.size(), 4000u);
  EXPECT_EQ(boxes_[0].text.substr(boxes_[0].text.size() - 8), "<suffix>");
}

TEST_F(ErrorTextTest, FocusGoesToTheControlAndTheWindowsModuleIsUsed) {
  TWindow owner(nullptr, "owner", &module_);
  auto* control = new TWindow(&owner, "control");
  // Id and style are set before Create, which makes the window from them. MessageERR finds the
  // control by id 55 and, given no module, takes its strings from the owner's.
  control->Attr.Id = 55;
  control->Attr.Style = WS_CHILD | WS_VISIBLE;
  ASSERT_TRUE(owner.Create());
  MessageERR(&owner, nullptr, 55, 101, 102, MB_OK, nullptr, nullptr, nullptr, 0, nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].owner, owner.GetHandle());
  EXPECT_EQ(boxes_[0].text, "Could not remove it.");
  EXPECT_EQ(GetFocus(), control->GetHandle());
  owner.Destroy();
}
