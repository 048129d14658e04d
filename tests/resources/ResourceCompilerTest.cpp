/*
 * Feeds resource script text to the parser and checks the strings, dialogs and pictures it
 * collects, the messages it gives for bad input, and the source text generated from the result. A
 * parse fills a Script, or an error string when it fails. The Script is then read directly or
 * handed to EmitModuleSource and DependencyLine, so a successful parse has to come first. Pictures
 * and included files are looked up in the fixture directory.
 */
#include "ResourceScript.h"

#include <gtest/gtest.h>

#include <string>

#include "win/WinMessages.h"

using vesk::rc::ParseText;
using vesk::rc::Script;

namespace {

// The script is the text itself; "test.rc" serves as the name that messages quote before the line
// number.
bool Parse(const std::string& text, Script& script, std::string& error) {
  return ParseText(text, "test.rc", VESK_TEST_FIXTURE_DIR, script, error);
}

}  // namespace

TEST(ResourceCompiler, ReadsStringsDialogsAndPictures) {
  Script script;
  std::string error;
  ASSERT_TRUE(Parse(R"rc(
#define IDC_NAME 102
#define BASE 4600
/* block comment */
STRINGTABLE DISCARDABLE
BEGIN
    BASE,     "Print ""Services"""   // doubled quote
    BASE + 1  "Line\tone\n" "joined"
END

PRINT_sel_DIALOG DIALOGEX 10, 20, 200, 100, 77
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Printers"
FONT 8, "Sans", 400, 0
BEGIN
    LTEXT           "&Name:", IDC_STATIC, 4, 6, 30, 10
    EDITTEXT        IDC_NAME, 40, 4, 100, 12, ES_AUTOHSCROLL | NOT WS_BORDER
    DEFPUSHBUTTON   "OK", IDOK, 4, 80, 50, 14
    CONTROL         "", 500, "ntree", WS_TABSTOP | 0x10, 4, 20, 190, 50, WS_EX_CLIENTEDGE
    ICON            PRINTER_READY, 313, 150, 4
    ICON            538, 314, 170, 4
END

607 DIALOG 0, 0, 50, 40
BEGIN
END

CHECK BITMAP "box.png"
538   ICON   "box.png"
)rc",
                    script, error))
      << error;

  EXPECT_EQ(script.strings.at(4600), "Print \"Services\"");
  // The id is computed from BASE + 1, that is 4600 + 1. The two adjacent literals become one
  // string, and the escapes turn into a real tab and newline.
  EXPECT_EQ(script.strings.at(4601), "Line\tone\njoined");

  ASSERT_EQ(script.dialogs.size(), 2u);
  const vesk::rc::Dialog& d = script.dialogs[0];
  EXPECT_EQ(d.name, "PRINT_SEL_DIALOG");  // names are kept in upper case
  EXPECT_TRUE(d.extended);
  // The fifth number after DIALOGEX, following the position and size, is the help id.
  EXPECT_EQ(d.helpId, 77u);
  // The STYLE line does not name DS_SETFONT; the FONT statement adds it.
  EXPECT_EQ(d.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(d.fontFace, "Sans");
  EXPECT_EQ(d.fontSize, 8);
  ASSERT_EQ(d.controls.size(), 6u);

  const auto& label = d.controls[0];
  EXPECT_EQ(label.id, -1);
  EXPECT_EQ(label.className, "Static");
  // The script gives LTEXT no style, so these all come from the keyword, as does the class name.
  EXPECT_EQ(label.style, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP);

  const auto& edit = d.controls[1];
  EXPECT_EQ(edit.id, 102);
  EXPECT_EQ(edit.className, "Edit");
  // EDITTEXT brings a border by default, and NOT WS_BORDER takes it away while the other defaults
  // stay.
  EXPECT_EQ(edit.style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL);
  EXPECT_EQ((edit.x), 40);
  EXPECT_EQ((edit.cy), 12);

  EXPECT_EQ(d.controls[2].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);

  const auto& custom = d.controls[3];
  EXPECT_EQ(custom.className, "ntree");  // a registered class keeps its spelling
  // CONTROL adds only WS_CHILD and WS_VISIBLE to what the script writes, and a plain number such
  // as 0x10 may be mixed with names.
  EXPECT_EQ(custom.style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x10u);
  EXPECT_EQ(custom.exStyle, WS_EX_CLIENTEDGE);

  EXPECT_EQ(d.controls[4].text, "PRINTER_READY");
  EXPECT_EQ(d.controls[4].style, WS_CHILD | WS_VISIBLE | SS_ICON);
  // A picture given by number is kept as text with a # in front, so it cannot be confused with a
  // name like PRINTER_READY.
  EXPECT_EQ(d.controls[5].text, "#538");

  const vesk::rc::Dialog& plain = script.dialogs[1];
  EXPECT_EQ(plain.id, 607u);
  EXPECT_EQ(plain.style, WS_POPUP | WS_BORDER | WS_SYSMENU);  // no STYLE: the defaults
  EXPECT_TRUE(plain.controls.empty());

  ASSERT_EQ(script.pictures.size(), 2u);
  EXPECT_EQ(script.pictures[0].name, "CHECK");
  EXPECT_EQ(script.pictures[0].width, 16u);
  EXPECT_EQ(script.pictures[0].height, 16u);
  EXPECT_EQ(script.pictures[1].id, 538u);
  EXPECT_EQ(script.pictures[1].kind, vesk::rc::PictureKind::Icon);
  EXPECT_FALSE(script.pictures[1].png.empty());
}

TEST(ResourceCompiler, FaultsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;  // start of the message
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "test.rc:4: string 1 is defined twice"},
      {"STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "test.rc:3: string is not closed"},
      {"STRINGTABLE\nBEGIN\n 1 \"a\"\n", "test.rc:3: STRINGTABLE is not closed"},
      {"1 DIALOG 0,0,10,10\nBEGIN\n  SLIDER \"x\", 3, 0,0,1,1\nEND\n",
       "test.rc:3: unknown control SLIDER"},
      {"1 DIALOG 0,0,10,10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n",
       "test.rc:2: unknown name WS_NOSUCH"},
      {"1 DIALOG 0,0,10,10\nBEGIN\n PUSHBUTTON \"a\", 5, 0,0,1,1\n PUSHBUTTON \"b\", 5, 0,0,1,1\nEND\n",
       "test.rc:4: control id 5 is used twice"},
      {"1 DIALOG 0,0,10,10\nBEGIN\nEND\n1 DIALOG 0,0,10,10\nBEGIN\nEND\n",
       "test.rc:6: dialog 1 is defined twice"},
      {"1 DIALOG 0,0,99999,10\nBEGIN\nEND\n", "test.rc:1: coordinate out of range"},
      {"X BITMAP \"missing.png\"\n", "test.rc:1: cannot read picture"},
      {"X BITMAP \"notpng.png\"\n", "test.rc:1: "},
      {"1 MENU\n", "test.rc:1: resource type MENU is not supported"},
      {"#include \"nothere.rc\"\n", "test.rc:1: cannot read included file"},
      {"#if 0\n", "test.rc:1: unknown directive #if"},
      {"/* never closed\n", "test.rc:1: comment is not closed"},
      {"#include \"loop.rc\"\n", VESK_TEST_FIXTURE_DIR "/loop.rc:1: too many #include"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(Parse(c.text, script, error)) << c.text;
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test; the rest of a message may vary.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
  }
}

TEST(ResourceCompiler, IncludedControlsTakeTheDirectivesPlace) {
  Script script;
  std::string error;
  ASSERT_TRUE(Parse("1 DIALOG 0,0,10,10\nBEGIN\n#include \"controls.rc\"\n"
                    "  LTEXT \"after\", 9, 0,0,1,1\nEND\n"
                    "2 DIALOG 0,0,10,10\nBEGIN\n#include \"controls.rc\"\nEND\n",
                    script, error))
      << error;
  ASSERT_EQ(script.dialogs.size(), 2u);
  // The included file supplies one control and the LTEXT after it the second. The other dialog
  // includes the same file and gets its own copy.
  ASSERT_EQ(script.dialogs[0].controls.size(), 2u);
  EXPECT_EQ(script.dialogs[0].controls[0].text, "Shared");
  EXPECT_EQ(script.dialogs[0].controls[1].id, 9);
  EXPECT_EQ(script.dialogs[1].controls.size(), 1u);
  // A fault inside an included file names that file and its line.
  Script bad;
  EXPECT_FALSE(Parse("1 DIALOG 0,0,10,10\nBEGIN\n#include \"badcontrol.rc\"\nEND\n", bad, error));
  // Searched for anywhere in the message, since a directory may stand before the file name.
  EXPECT_NE(error.find("badcontrol.rc:3: unknown control SLIDER"), std::string::npos) << error;
}

TEST(ResourceCompiler, EmitsTablesInLookupOrder) {
  Script script;
  std::string error;
  // Pictures and strings are written out of order on purpose, so the order found below must come
  // from sorting. String 20 reads as q, a question mark and one backslash, which the generated
  // literal has to spell as q, \077 and a doubled backslash.
  ASSERT_TRUE(Parse("B ICON \"box.png\"\n9 BITMAP \"box.png\"\nA BITMAP \"box.png\"\n"
                    "STRINGTABLE\nBEGIN\n 20 \"q?\\\\\"\n 5 \"x\"\nEND\n",
                    script, error))
      << error;
  std::string source = vesk::rc::EmitModuleSource(script, "T.DLL");
  // Strings sorted by id; numbered pictures before named ones, named ones by name.
  EXPECT_LT(source.find("{5u,"), source.find("{20u,"));
  // A numbered picture has nullptr in place of a name, which is what this pattern relies on.
  EXPECT_LT(source.find("{9u, nullptr"), source.find("\"A\""));
  EXPECT_LT(source.find("\"A\""), source.find("\"B\""));
  // '?' and backslashes are escaped so no trigraph or escape can change the text.
  EXPECT_NE(source.find("\"q\\077\\\\\""), std::string::npos);
  EXPECT_NE(source.find("VESK_RESOURCE_TABLE_FUNCTION()"), std::string::npos);
  std::string deps = vesk::rc::DependencyLine(script, "out.cpp");
  // The line has the form of a make rule: the output, a colon, then the files it was made from,
  // including the pictures.
  EXPECT_EQ(deps.rfind("out.cpp:", 0), 0u);
  EXPECT_NE(deps.find("box.png"), std::string::npos);
}
