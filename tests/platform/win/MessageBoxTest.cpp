/*
 * Checks message boxes that are answered by a replaceable responder. MessageBox passes it the
 * call, records the answer and returns it, but throws when no responder is installed or the box
 * has no such button. Other tests cover button sets, default answers and a responder that reads
 * words from standard input. The responder and the recorded calls are shared by the process, so
 * tests install theirs through a scope object.
 */
#include "win/MessageBox.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// Installs a responder for one test and puts the previous one back.
class ResponderScope {
 public:
  explicit ResponderScope(MessageBoxResponder responder)
      : previous_(SetMessageBoxResponder(std::move(responder))) {
    // Drops calls recorded earlier, so that a test counts only its own.
    ClearMessageBoxCalls();
  }
  ~ResponderScope() { SetMessageBoxResponder(std::move(previous_)); }

 private:
  MessageBoxResponder previous_;
};

}  // namespace

TEST(MessageBox, RecordsEveryCallAndReturnsTheResponderAnswer) {
  std::vector<std::string> seen;
  ResponderScope scope([&](const MessageBoxCall& call) {
    seen.push_back(call.caption + "|" + call.text);
    // The icon bits must be masked off first, or MB_OKCANCEL | MB_ICONEXCLAMATION would not
    // compare equal to MB_OKCANCEL.
    return (call.flags & MB_TYPEMASK) == MB_OKCANCEL ? IDCANCEL : IDOK;
  });
  auto owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBox(owner, "Remove it?", "Printers", MB_OKCANCEL | MB_ICONEXCLAMATION),
            IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "Out of memory.", nullptr, MB_OK), IDOK);
  std::vector<MessageBoxCall> calls = MessageBoxCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, owner);
  EXPECT_EQ(calls[0].flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
  EXPECT_EQ(calls[0].answer, IDCANCEL);
  // A null caption becomes "Error" before the responder is asked, as the text in `seen` confirms.
  EXPECT_EQ(calls[1].caption, "Error");
  EXPECT_EQ(seen, (std::vector<std::string>{"Printers|Remove it?", "Error|Out of memory."}));
}

TEST(MessageBox, FailsLoudlyWithoutResponderOrWithAnAnswerItDoesNotOffer) {
  {
    ResponderScope none{MessageBoxResponder{}};
    EXPECT_THROW(MessageBox(nullptr, "Could Not load resources.", "x", MB_OK),
                 MessageBoxUnanswered);
  }
  // The same IDYES is refused for an OK/Cancel box and accepted for a Yes/No box, so the check
  // goes by the buttons of each box.
  ResponderScope wrong([](const MessageBoxCall&) { return IDYES; });
  EXPECT_THROW(MessageBox(nullptr, "t", "c", MB_OKCANCEL), MessageBoxUnanswered);
  EXPECT_EQ(MessageBox(nullptr, "t", "c", MB_YESNO), IDYES);
}

TEST(MessageBox, ButtonsAndDefaults) {
  struct Case {
    uint32_t flags;
    int offered;
    int refused;
    // The MB_DEFBUTTON flag picks by position: the third of Yes, No, Cancel is Cancel. A position
    // that the box lacks falls back to the first button, so Retry/Cancel with MB_DEFBUTTON3 gives
    // Retry.
    int defaultAnswer;
  } cases[] = {
      {MB_OK, IDOK, IDCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, IDYES, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDNO, IDOK, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDIGNORE, IDOK, IDABORT},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY, IDNO, IDRETRY},  // no third button
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(MessageBoxOffers(c.flags, c.offered)) << c.flags;
    EXPECT_FALSE(MessageBoxOffers(c.flags, c.refused)) << c.flags;
    EXPECT_EQ(MessageBoxDefaultAnswer(c.flags), c.defaultAnswer) << c.flags;
  }
}

TEST(MessageBox, ConsoleResponderReadsAnswersAndSkipsOnesTheBoxLacks) {
  struct Case {
    uint32_t flags;
    const char* input;
    int answer;
  } cases[] = {
      {MB_OKCANCEL, "cancel\n", IDCANCEL},
      {MB_YESNO, "maybe\nN\n", IDNO},      // an unknown word is asked again
      {MB_YESNO, "ok\ny\n", IDYES},        // OK is not a button of this box
      {MB_RETRYCANCEL | MB_DEFBUTTON2, "\n", IDCANCEL},  // empty line: the default
      {MB_ABORTRETRYIGNORE, "", IDABORT},    // end of input: the default
  };
  // The global streams outlive the local buffers lent to them below, so their own buffers are kept
  // here and put back after the loop.
  std::streambuf* in = std::cin.rdbuf();
  std::streambuf* err = std::cerr.rdbuf();
  std::ostringstream prompts;
  std::cerr.rdbuf(prompts.rdbuf());
  for (const Case& c : cases) {
    std::istringstream input(c.input);
    std::cin.rdbuf(input.rdbuf());
    std::cin.clear();
    EXPECT_EQ(ConsoleMessageBoxResponder({nullptr, "Remove?", "Printers", c.flags, 0}), c.answer)
        << c.input;
  }
  // The last `input` is already destroyed, so std::cin must get its own buffer back before
  // anything reads from it.
  std::cin.rdbuf(in);
  std::cin.clear();
  std::cerr.rdbuf(err);
  EXPECT_NE(prompts.str().find("[Printers] Remove?"), std::string::npos);
}
