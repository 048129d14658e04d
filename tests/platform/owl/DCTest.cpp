// Device contexts: what the recording back end keeps, the window/viewport mapping, pixels
// of the cairo back end, pictures from PNG, and a whole dialog rendered to a PNG file.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "owl/CheckBox.h"
#include "owl/DC.h"
#include "owl/Dialog.h"
#include "owl/Edit.h"
#include "owl/ListBox.h"
#include "owl/Render.h"
#include "support/ui/UiTest.h"

namespace {

using Kind = TDrawRecord::Kind;

std::string TempPath(const std::string& name) {
  // The pid keeps concurrent runs of the suite apart.
  return (std::filesystem::temp_directory_path() /
          ("vesk-owl-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

TEST(DCTest, RecordingKeepsEachCallWithItsAttributes) {
  TRecordingDC dc;
  TFont bold("Sans Serif", -14, 0, 0, 0, FW_BOLD);
  dc.SelectObject(bold);
  dc.SetTextColor(TColor::LtRed);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(5, 6, "Ready");
  dc.SelectObject(TPen(TColor::LtBlue, 2));
  dc.SelectObject(TBrush(TColor::LtYellow));
  dc.Rectangle(TRect(1, 2, 30, 40));
  dc.MoveTo(0, 0);
  dc.LineTo(10, 20);
  dc.FillRect(TRect(0, 0, 4, 4), TBrush(TColor::Gray));
  TRect box(0, 50, 40, 90);
  int h = dc.DrawText("two words", box, DT_WORDBREAK | DT_CENTER);
  const auto& rec = dc.GetRecords();
  ASSERT_GE(rec.size(), 5u);
  EXPECT_EQ(rec[0].kind, Kind::Text);
  EXPECT_EQ(rec[0].text, "Ready");
  EXPECT_EQ(rec[0].rect.TopLeft(), TPoint(5, 6));
  EXPECT_GT(rec[0].rect.Width(), 0);
  EXPECT_EQ(rec[0].color, TColor::LtRed);
  EXPECT_FALSE(rec[0].opaque);
  EXPECT_EQ(rec[0].fontSize, 14);
  EXPECT_TRUE(rec[0].bold);
  EXPECT_EQ(rec[1].kind, Kind::Rectangle);
  EXPECT_EQ(rec[1].color, TColor::LtBlue);
  EXPECT_EQ(rec[1].penWidth, 2);
  EXPECT_EQ(rec[1].fill, TColor::LtYellow);
  EXPECT_EQ(rec[2].kind, Kind::Line);
  EXPECT_EQ(rec[2].to, TPoint(10, 20));
  EXPECT_EQ(rec[3].kind, Kind::FillRect);
  // Too narrow for both words: two centred lines.
  EXPECT_EQ(dc.GetTexts(), (std::vector<std::string>{"Ready", "two", "words"}));
  EXPECT_EQ(h, 2 * dc.GetTextExtent("x").cy);
  const TDrawRecord* second = dc.FindText("words");
  ASSERT_NE(second, nullptr);
  EXPECT_GT(second->rect.top, 50);
  EXPECT_EQ(second->format & DT_CENTER, DT_CENTER);
}

// Texts are measured from the advances of their glyphs once learnt: every width must be
// the one cairo gives for the whole text, in every face, and again when asked twice.
TEST(DCTest, LogicalToDeviceFollowsOriginsAndExtents) {
  struct Case {
    int mode;
    TPoint windowOrg;
    TSize windowExt;
    TPoint viewportOrg;
    TSize viewportExt;
    TPoint logical;
    TPoint device;
  };
  const Case cases[] = {
      {MM_TEXT, {0, 0}, {1, 1}, {0, 0}, {1, 1}, {17, 4}, {17, 4}},
      {MM_TEXT, {10, 0}, {5, 5}, {3, 0}, {9, 9}, {17, 4}, {10, 4}},  // text mode ignores the extents
      // device = viewport origin + viewport extent * (x - window origin) / window extent
      {MM_ANISOTROPIC, {10, 0}, {2, 1}, {3, 0}, {4, 1}, {17, 4}, {17, 4}},
      {MM_ANISOTROPIC, {0, 0}, {100, 100}, {0, 0}, {150, 50}, {40, 40}, {60, 20}},
  };
  for (const Case& c : cases) {
    TRecordingDC dc;
    dc.SetMapMode(c.mode);
    dc.SetWindowOrg(c.windowOrg);
    dc.SetWindowExt(c.windowExt);
    dc.SetViewportOrg(c.viewportOrg);
    dc.SetViewportExt(c.viewportExt);
    TPoint p = c.logical;
    ASSERT_TRUE(dc.LPtoDP(&p));
    EXPECT_EQ(p, c.device) << "mode " << c.mode;
    ASSERT_TRUE(dc.DPtoLP(&p));
    EXPECT_EQ(p, c.logical);
    dc.TextOut(c.logical.x, c.logical.y, "m");
    EXPECT_EQ(dc.GetRecords().back().rect.TopLeft(), c.device);
  }
}

TEST(DCTest, RasterPixelsAndPicturesFromPng) {
  TRasterDC dc(40, 30, TColor::White);
  dc.FillRect(TRect(0, 0, 10, 10), TBrush(TColor::LtRed));
  dc.SelectObject(TPen(TColor::Black));
  dc.SelectObject(TBrush::Null());
  dc.Rectangle(TRect(20, 0, 30, 10));
  EXPECT_EQ(dc.GetPixel(5, 5), TColor::LtRed);
  EXPECT_EQ(dc.GetPixel(10, 5), TColor::White);  // right edge is exclusive
  EXPECT_EQ(dc.GetPixel(20, 5), TColor::Black);  // outline
  EXPECT_EQ(dc.GetPixel(25, 5), TColor::White);  // null brush: no fill
  dc.InvertRect(TRect(0, 0, 2, 2));
  EXPECT_EQ(dc.GetPixel(0, 0), TColor(0, 255, 255));

  // Round trip through a PNG file, then blit it stretched.
  std::string path = TempPath("pixels.png");
  ASSERT_TRUE(dc.SaveAsPng(path));
  TBitmap pic = TBitmap::FromPngFile(path);
  ASSERT_TRUE(pic.IsValid());
  EXPECT_EQ(pic.Width(), 40);
  EXPECT_EQ(pic.GetPixel(5, 5), TColor::LtRed);
  TRasterDC big(80, 60);
  TMemoryDC mem(big);
  mem.SelectObject(pic);
  ASSERT_TRUE(big.StretchBlt(0, 0, 80, 60, mem, 0, 0, 40, 30));
  EXPECT_EQ(big.GetPixel(19, 19), TColor::LtRed);  // 10x10 red became 20x20
  EXPECT_EQ(big.GetPixel(21, 19), TColor::White);
  TMemoryDC empty;
  EXPECT_FALSE(big.BitBlt(0, 0, 5, 5, empty, 0, 0));
  std::remove(path.c_str());

  const char junk[] = "not a png at all";
  TBitmap bad(junk, sizeof junk);
  EXPECT_FALSE(bad.IsValid());
  EXPECT_FALSE(big.DrawBitmap(0, 0, bad));
  EXPECT_EQ(CreateBitmapFromPng(junk, sizeof junk), nullptr);
  EXPECT_EQ(DeleteObject(pic.GetHandle()), FALSE) << "only handles made for handle callers are freed";
}

// Names in any script: CJK falls back to a face that has it (full-width ideographs, one em
// each, not missing-glyph boxes), Arabic letters join into narrower shaped forms, and a
// combining accent takes no room of its own. Drawn text puts ink where it was measured.
TEST(DCTest, TextIsShapedWithFallbackFaces) {
  TRasterDC dc(400, 40, TColor::White);
  dc.SelectObject(TFont("Sans", -16));
  EXPECT_NEAR(dc.GetTextExtent("打印机").cx, 3 * 16, 3) << "three ideographs, one em each";
  const char* word = "سلام";
  int isolated = 0;
  for (const char* letter : {"س", "ل", "ا", "م"}) isolated += dc.GetTextExtent(letter).cx;
  EXPECT_LT(dc.GetTextExtent(word).cx, isolated) << "joined forms are narrower than isolated ones";
  EXPECT_EQ(dc.GetTextExtent("Cafe\u0301").cx, dc.GetTextExtent("Café").cx);
  EXPECT_EQ(dc.GetTextExtent("打印机").cy, dc.GetTextExtent("Laser").cy) << "one line height for every script";
  EXPECT_GT(dc.GetTextExtent("\xff\xfe bad").cx, 0) << "invalid UTF-8 is drawn with replacements, not dropped";

  dc.TextOut(10, 10, "打印机");
  int ink = 0;
  int right = 0;
  for (int x = 0; x < 400; ++x) {
    for (int y = 0; y < 40; ++y) {
      if (dc.GetPixel(x, y) != TColor::White) {
        ++ink;
        right = std::max(right, x);
      }
    }
  }
  EXPECT_GT(ink, 60);
  EXPECT_NEAR(right, 10 + dc.GetTextExtent("打印机").cx, 4);
}

// The "&" of a shortcut vanishes from drawn text and its letter is marked for underlining,
// on whichever wrapped line it lands; "&&", DT_NOPREFIX and a letter cut by an ellipsis mark
// nothing.
TEST(DCTest, ShortcutLettersAreUnderlinedWhereTheyLand) {
  struct Case {
    const char* text;
    UINT format;
    int width;
    std::vector<std::string> lines;
    int markedLine;  // -1: nothing underlined; kLast: the last line
    size_t from;
    size_t length;
  };
  constexpr int kLast = 99;
  const Case cases[] = {
      {"&Reset", DT_SINGLELINE, 400, {"Reset"}, 0, 0, 1},
      {"R&eset", DT_SINGLELINE, 400, {"Reset"}, 0, 1, 1},
      {"Tom && &Jerry", DT_SINGLELINE, 400, {"Tom & Jerry"}, 0, 6, 1},
      {"Tom && Jerry", DT_SINGLELINE, 400, {"Tom & Jerry"}, -1, 0, 0},
      {"&Reset", DT_SINGLELINE | DT_NOPREFIX, 400, {"&Reset"}, -1, 0, 0},
      {"Caf&\u00e9 noir", DT_SINGLELINE, 400, {"Caf\u00e9 noir"}, 0, 3, 2},
      {"first words then &last", DT_WORDBREAK, 60, {}, kLast, 0, 1},  // where it lands is looked up
      {"a very long label with its &key at the end", DT_SINGLELINE | DT_END_ELLIPSIS, 60, {}, -1, 0, 0},
      {"trailing &", DT_SINGLELINE, 400, {"trailing "}, -1, 0, 0},
  };
  for (const Case& c : cases) {
    TRecordingDC dc;
    dc.SelectObject(TFont("Sans", -12));
    TRect r(0, 0, c.width, 200);
    dc.DrawText(c.text, r, c.format);
    std::vector<std::string> lines;
    int marked = -1;
    size_t from = 0;
    size_t length = 0;
    for (const TDrawRecord& rec : dc.GetRecords()) {
      if (rec.kind != Kind::Text) continue;
      if (rec.mnemonicLength > 0) {
        marked = static_cast<int>(lines.size());
        from = rec.mnemonicFrom;
        length = rec.mnemonicLength;
      }
      lines.push_back(rec.text);
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines) << c.text;
    }
    ASSERT_FALSE(lines.empty()) << c.text;
    const int expected = c.markedLine == kLast ? static_cast<int>(lines.size()) - 1 : c.markedLine;
    EXPECT_EQ(marked, expected) << c.text;
    if (c.markedLine >= 0 && marked >= 0) {
      EXPECT_EQ(length, c.length) << c.text;
      if (c.lines.empty()) {
        EXPECT_EQ(lines[static_cast<size_t>(marked)].substr(from, length), "l") << c.text;
      } else {
        EXPECT_EQ(from, c.from) << c.text;
      }
    }
  }

  // Drawn, the underline is ink below the letter's baseline and under that letter only.
  TRasterDC dc(200, 30, TColor::White);
  dc.SelectObject(TFont("Sans", -12));
  TRect r(0, 0, 200, 30);
  dc.DrawText("W&W", r, DT_SINGLELINE | DT_TOP);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(tm);
  const int w = dc.GetTextExtent("W").cx;
  auto inkInRow = [&](int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += dc.GetPixel(x, y) != TColor::White ? 1 : 0;
    return n;
  };
  const int row = tm.tmAscent + 1;
  EXPECT_GE(inkInRow(row, w, 2 * w), w - 1) << "the second W is underlined";
  EXPECT_EQ(inkInRow(row, 0, w - 1), 0) << "the first is not";
}

class RenderTest : public vesk::test::UiTest {};

TEST_F(RenderTest, SmallDialogRendersLegiblyToPng) {
  TDialog dlg(nullptr, vesk::test::TemplateBuilder(9100, "Printer Setup", 220, 130)
                           .Label(-1, "Printer &name:", 8, 10, 60)
                           .Edit(101, 70, 8, 140)
                           .Group(-1, "Options", 8, 26, 100, 44)
                           .CheckBox(102, "Shared", 14, 38)
                           .CheckBox(103, "Banner page", 14, 52)
                           .List(104, 116, 30, 94, 60)
                           .Button(IDOK, "OK", 104, 108, 50, 14, true)
                           .Button(IDCANCEL, "Cancel", 160, 108)
                           .Build());
  dlg.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.Create());
  dlg.SetDlgItemText(101, "Sales laser");
  dlg.CheckDlgButton(102, BST_CHECKED);
  auto* list = dynamic_cast<TListBox*>(dlg.ChildWithId(104));
  ASSERT_NE(list, nullptr);
  for (const char* s : {"Letter", "A4", "Legal"}) list->AddString(s);
  list->SetSelIndex(1);

  // What was painted, read from a recording of the whole tree.
  TRecordingDC rec(dlg.Attr.W, dlg.Attr.H);
  owl::PaintWindowTree(dlg, rec);
  for (const char* text : {"Printer Setup", "Printer name:", "Sales laser", "Options", "Shared", "Banner page", "A4",
                           "OK", "Cancel"}) {
    EXPECT_NE(rec.FindText(text), nullptr) << text;
  }
  const TDrawRecord* a4 = rec.FindText("A4");
  EXPECT_EQ(a4->color, TColor::Sys(COLOR_HIGHLIGHTTEXT)) << "the selected row is highlighted";
  EXPECT_EQ(a4->window, list->GetHandle());

  std::string path = TempPath("dialog.png");
  ASSERT_TRUE(owl::RenderToPng(dlg, path));
  TBitmap png = TBitmap::FromPngFile(path);
  ASSERT_TRUE(png.IsValid());
  EXPECT_EQ(png.Width(), dlg.Attr.W);
  EXPECT_EQ(png.GetPixel(dlg.Attr.W / 2, 10), TColor::Sys(COLOR_ACTIVECAPTION));
  // The selected row's highlight is where the list box says its row is.
  TPoint row = list->ClientToScreen(list->GetItemRect(1).Center()) - dlg.GetWindowRect().TopLeft();
  EXPECT_EQ(png.GetPixel(row.x + 30, row.y), TColor::Sys(COLOR_HIGHLIGHT));
  if (const char* keep = std::getenv("VESK_KEEP_PNG")) {
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  }
  std::remove(path.c_str());
  EXPECT_FALSE(owl::RenderToPng(dlg, "/nonexistent-dir/x.png"));
}

}  // namespace
