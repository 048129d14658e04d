// vesk-draw-pictures OUTPUT_DIR
// Draws every picture of the resource module (printers, brokers, managers, jobs, tree and
// check-box parts, spin and lock buttons, notification methods, platforms) as PNG files.
// The drawings are simple vector glyphs so they stay legible at 16 and 32 pixels.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Components run from 0 to 1, as cairo takes them; opacity is not part of a colour and is given to
// Set instead.
struct Color {
  double r, g, b;
};

constexpr Color kInk{0.15, 0.15, 0.18};
constexpr Color kBody{0.78, 0.80, 0.84};
constexpr Color kPaper{1.0, 1.0, 1.0};
constexpr Color kTray{0.45, 0.48, 0.55};
constexpr Color kGreen{0.13, 0.60, 0.25};
constexpr Color kYellow{0.96, 0.76, 0.10};
constexpr Color kRed{0.82, 0.15, 0.15};
constexpr Color kGrey{0.55, 0.55, 0.58};
constexpr Color kBlue{0.18, 0.40, 0.80};
constexpr Color kGold{0.85, 0.65, 0.15};

void Set(cairo_t* cr, Color c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Paints the current path and uses it up: the fill preserves the path for the outline, and the
// stroke then clears it, so the next shape starts fresh. The outline is centred on the path, so
// half its width lies over the fill.
void FillStroke(cairo_t* cr, Color fill, Color line, double width) {
  Set(cr, fill);
  cairo_fill_preserve(cr);
  Set(cr, line);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The rectangle joins whatever path is pending, so callers stroke or fill their earlier lines
// first.
void Box(cairo_t* cr, double x, double y, double w, double h, Color fill, Color line, double width) {
  cairo_rectangle(cr, x, y, w, h);
  FillStroke(cr, fill, line, width);
}

// The drawings work on a 32-unit square; Scale maps that onto the picture.
void Scale(cairo_t* cr, int size) { cairo_scale(cr, size / 32.0, size / 32.0); }

// The order of the boxes makes the picture: the body covers the foot of the upper sheet (which
// ends at 12, below the body's top at 11), and the lower sheet is laid over the body's front.
void Printer(cairo_t* cr, Color body = kBody) {
  Box(cr, 9, 3, 14, 9, kPaper, kInk, 1.2);              // paper going in
  Box(cr, 3, 11, 26, 12, body, kInk, 1.5);               // body
  Box(cr, 7, 20, 18, 9, kPaper, kInk, 1.2);              // paper coming out
  cairo_move_to(cr, 10, 24);
  cairo_line_to(cr, 22, 24);
  cairo_move_to(cr, 10, 27);
  cairo_line_to(cr, 19, 27);
  Set(cr, kTray);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_arc(cr, 25, 15, 1.5, 0, 2 * M_PI);               // power light
  Set(cr, kGreen);
  cairo_fill(cr);
}

// Sets the paper colour, the pen width and round caps before calling `mark`, so a mark only has to
// build and paint its path. The disc reaches from 16.5 to 31.5 and stays inside the 32-unit
// square.
void Badge(cairo_t* cr, Color color, const std::function<void(cairo_t*)>& mark) {
  cairo_arc(cr, 24, 24, 7.5, 0, 2 * M_PI);
  FillStroke(cr, color, kInk, 1);
  Set(cr, kPaper);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  mark(cr);
}

// Relies on the pen that Badge has set, as the other marks do.
void Cross(cairo_t* cr) {
  cairo_move_to(cr, 21, 21);
  cairo_line_to(cr, 27, 27);
  cairo_move_to(cr, 27, 21);
  cairo_line_to(cr, 21, 27);
  cairo_stroke(cr);
}

// The bar is stroked before the dot is begun, because cairo_arc would otherwise draw a line from
// the bar's end to the dot.
void Exclaim(cairo_t* cr) {
  cairo_move_to(cr, 24, 19.5);
  cairo_line_to(cr, 24, 25);
  cairo_stroke(cr);
  cairo_arc(cr, 24, 28, 0.8, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Question(cairo_t* cr) {
  // With y growing downwards the angles run clockwise: from the left, over the top, to 54 degrees
  // past the right. The line then leads from there down to the stem's end.
  cairo_arc(cr, 24, 22, 2.6, M_PI, 2.3 * M_PI);
  cairo_line_to(cr, 24, 25.2);
  cairo_stroke(cr);
  cairo_arc(cr, 24, 28.2, 0.8, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Dot(cairo_t* cr) {
  cairo_arc(cr, 24, 24, 2.5, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A small star in the top-left corner marks the user's default printer.
void DefaultMark(cairo_t* cr) {
  // The saved state keeps the move of the origin from reaching anything drawn afterwards.
  cairo_save(cr);
  cairo_translate(cr, 6.5, 6.5);
  cairo_move_to(cr, 0, -6);
  // Starting from the top tip, nine more corners follow at 36-degree steps, odd ones on the inner
  // radius and even ones on the outer: i = 1 lies at -54 degrees with radius 2.6, i = 2 at -18
  // degrees with radius 6.
  for (int i = 1; i < 10; ++i) {
    double radius = i % 2 ? 2.6 : 6;
    double angle = -M_PI / 2 + i * M_PI / 5;
    cairo_line_to(cr, radius * std::cos(angle), radius * std::sin(angle));
  }
  cairo_close_path(cr);
  FillStroke(cr, kGold, kInk, 0.9);
  cairo_restore(cr);
}

// Printer images by state: 1 ready, 2 warning, 3 error, 4 not watched, 5 special.
void PrinterState(cairo_t* cr, int state, bool isDefault) {
  // State 4 also pales the body. State 1, or a number outside the list, gets no badge. The star
  // ends at 12.5 and the badge begins at 16.5, so a default printer can show both.
  Printer(cr, state == 4 ? Color{0.86, 0.86, 0.86} : kBody);
  switch (state) {
    case 2: Badge(cr, kYellow, Exclaim); break;
    case 3: Badge(cr, kRed, Cross); break;
    case 4: Badge(cr, kGrey, Question); break;
    case 5: Badge(cr, kBlue, Dot); break;
    default: break;
  }
  if (isDefault) DefaultMark(cr);
}

// A sheet with its top-right corner cut off by 6 units, so `w` and `h` must be larger than that.
void Page(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w - 6, y);
  cairo_line_to(cr, x + w, y + 6);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  FillStroke(cr, kPaper, kInk, 1.4);
  Set(cr, kTray);
  cairo_set_line_width(cr, 1.2);
  // Text lines start 9 below the top and stop short of the last 3 units. For y = 7 and h = 22 they
  // lie at 16, 20 and 24, since 28 is past the limit of 26.
  for (double line = y + 9; line < y + h - 3; line += 4) {
    cairo_move_to(cr, x + 3, line);
    cairo_line_to(cr, x + w - 3, line);
  }
  cairo_stroke(cr);
}

// The second sheet is painted over the first and so appears in front.
void Job(cairo_t* cr) {
  Page(cr, 9, 2, 18, 22);
  Page(cr, 5, 7, 18, 22);
}

void Broker(cairo_t* cr) {
  // A hub: one node joined to three.
  Set(cr, kInk);
  cairo_set_line_width(cr, 1.8);
  double nodes[3][2] = {{6, 7}, {26, 7}, {16, 28}};
  for (auto& n : nodes) {
    cairo_move_to(cr, 16, 16);
    cairo_line_to(cr, n[0], n[1]);
  }
  // The spokes are stroked first, so that the discs painted next hide their ends.
  cairo_stroke(cr);
  for (auto& n : nodes) {
    cairo_arc(cr, n[0], n[1], 4, 0, 2 * M_PI);
    FillStroke(cr, kBody, kInk, 1.2);
  }
  cairo_arc(cr, 16, 16, 7, 0, 2 * M_PI);
  FillStroke(cr, kBlue, kInk, 1.5);
}

void Manager(cairo_t* cr) {
  // A server tower with drive slots.
  Box(cr, 8, 2, 16, 28, kBody, kInk, 1.5);
  // Gives three slots, at y = 6, 10 and 14.
  for (double y = 6; y <= 14; y += 4) Box(cr, 11, y, 10, 2.5, kTray, kInk, 0.6);
  cairo_arc(cr, 16, 24, 2, 0, 2 * M_PI);
  Set(cr, kGreen);
  cairo_fill(cr);
}

// Painted after the printer, since its white square has to cover the lower left corner. The stem
// is stroked before the head is filled, as each needs its own path.
void AliasArrow(cairo_t* cr) {
  Box(cr, 0.5, 18.5, 13, 13, kPaper, kInk, 1);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 3, 29);
  cairo_curve_to(cr, 3, 24, 6, 22, 11, 22);
  cairo_stroke(cr);
  cairo_move_to(cr, 11, 18.5);
  cairo_line_to(cr, 13.5, 22);
  cairo_line_to(cr, 11, 25.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Padlock(cairo_t* cr, double x, double y, double s, bool locked) {
  Set(cr, kInk);
  cairo_set_line_width(cr, s * 0.16);
  if (locked)
    cairo_arc(cr, x + s / 2, y + s * 0.45, s * 0.28, M_PI, 2 * M_PI);
  else
    cairo_arc(cr, x + s * 0.78, y + s * 0.35, s * 0.28, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  Box(cr, x + s * 0.15, y + s * 0.45, s * 0.7, s * 0.5, locked ? kGold : kBody, kInk, s * 0.08);
}

void ReadOnlyMark(cairo_t* cr) { Padlock(cr, 18, 16, 14, true); }

// Lock buttons: locked or unlocked, with a focus frame when the button has the focus.
void LockButton(cairo_t* cr, bool locked, bool focus) {
  Box(cr, 1, 1, 30, 30, {0.92, 0.92, 0.92}, kGrey, 1.5);
  if (focus) {
    double dash[] = {2, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_rectangle(cr, 4, 4, 24, 24);
    Set(cr, kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The dash pattern stays in the context, so it is switched off before the padlock is stroked.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  Padlock(cr, 7, 6, 18, locked);
}

// Check boxes and tree parts on a 16-pixel grid (drawn directly in pixels).
void CheckBox(cairo_t* cr, int state) {  // 0 cleared, 1 checked, 2 greyed
  // Half coordinates put a one-pixel outline exactly on pixels: an edge at 2.5 covers column 2 and
  // nothing of its neighbours.
  Box(cr, 2.5, 2.5, 11, 11, state == 2 ? Color{0.85, 0.85, 0.85} : kPaper, kInk, 1);
  if (state == 0) return;
  Set(cr, state == 2 ? kGrey : kInk);
  cairo_set_line_width(cr, 1.8);
  cairo_move_to(cr, 4.5, 8);
  cairo_line_to(cr, 7, 10.5);
  cairo_line_to(cr, 11.5, 5);
  cairo_stroke(cr);
}

// Switches the dashes off again on leaving, because PlusMinus goes on to draw solid lines in the
// same context.
void DottedLine(cairo_t* cr, double x1, double y1, double x2, double y2) {
  double dash[] = {1, 1};
  cairo_set_dash(cr, dash, 2, 0);
  Set(cr, kGrey);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void TreeLine(cairo_t* cr, int kind) {  // 0 vertical, 1 tee, 2 corner
  // The line runs the full 16 pixels so that pictures placed one above the other join up; a corner
  // stops at 8, just past its branch at 7.5.
  DottedLine(cr, 7.5, 0, 7.5, kind == 2 ? 8 : 16);
  if (kind != 0) DottedLine(cr, 7.5, 7.5, 16, 7.5);
}

// The dotted stubs lie on the same 7.5 row and column as TreeLine's, so the box connects to the
// lines beside it. The horizontal bar is common to both signs, and plus adds the upright.
void PlusMinus(cairo_t* cr, bool plus) {
  DottedLine(cr, 7.5, 0, 7.5, 3);
  DottedLine(cr, 12, 7.5, 16, 7.5);
  Box(cr, 3.5, 3.5, 8, 8, kPaper, kGrey, 1);
  Set(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 5, 7.5);
  cairo_line_to(cr, 10, 7.5);
  if (plus) {
    cairo_move_to(cr, 7.5, 5);
    cairo_line_to(cr, 7.5, 10);
  }
  cairo_stroke(cr);
}

// Spin buttons (16 x 10 pixels): up or down, normal, pressed or disabled.
void Spin(cairo_t* cr, bool up, int look) {  // 0 normal, 1 pressed, 2 disabled
  Color face = look == 1 ? Color{0.70, 0.72, 0.76} : Color{0.90, 0.90, 0.92};
  Box(cr, 0.5, 0.5, 15, 9, face, kGrey, 1);
  // A pressed button moves its arrow 0.8 pixels right and down on a darker face; a disabled one
  // keeps the normal face and only greys the arrow.
  double shift = look == 1 ? 0.8 : 0;
  if (up) {
    cairo_move_to(cr, 4 + shift, 7 + shift);
    cairo_line_to(cr, 8 + shift, 3 + shift);
    cairo_line_to(cr, 12 + shift, 7 + shift);
  } else {
    cairo_move_to(cr, 4 + shift, 3 + shift);
    cairo_line_to(cr, 8 + shift, 7 + shift);
    cairo_line_to(cr, 12 + shift, 3 + shift);
  }
  cairo_close_path(cr);
  Set(cr, look == 2 ? kGrey : kInk);
  cairo_fill(cr);
}

// Notification methods: 0 log file, 1 mail, 2 program, 3 message to the user, 4 other.
void Method(cairo_t* cr, int kind) {
  switch (kind) {
    case 0:
      Page(cr, 7, 3, 18, 26);
      break;
    case 1:
      Box(cr, 3, 8, 26, 17, kPaper, kInk, 1.5);
      // The flap is stroked with the 1.5 width left over from the Box above.
      cairo_move_to(cr, 3, 8);
      cairo_line_to(cr, 16, 18);
      cairo_line_to(cr, 29, 8);
      Set(cr, kInk);
      cairo_stroke(cr);
      break;
    case 2: {
      cairo_arc(cr, 16, 16, 9, 0, 2 * M_PI);
      FillStroke(cr, kBody, kInk, 1.5);
      Set(cr, kInk);
      cairo_set_line_width(cr, 3);
      // Eight teeth, 45 degrees apart, run from the rim at radius 9 out to 13: for i = 2 the
      // stroke goes from (16, 25) to (16, 29).
      for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_move_to(cr, 16 + 9 * std::cos(a), 16 + 9 * std::sin(a));
        cairo_line_to(cr, 16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
      }
      cairo_stroke(cr);
      cairo_arc(cr, 16, 16, 3.5, 0, 2 * M_PI);
      FillStroke(cr, kPaper, kInk, 1);
      break;
    }
    case 3:
      cairo_move_to(cr, 4, 5);
      cairo_line_to(cr, 28, 5);
      cairo_line_to(cr, 28, 21);
      cairo_line_to(cr, 14, 21);
      cairo_line_to(cr, 8, 28);
      cairo_line_to(cr, 9, 21);
      cairo_line_to(cr, 4, 21);
      cairo_close_path(cr);
      FillStroke(cr, {1.0, 1.0, 0.85}, kInk, 1.5);
      Set(cr, kTray);
      cairo_set_line_width(cr, 1.5);
      // Three lines of text, at y = 10, 13 and 16.
      for (double y = 10; y <= 16; y += 3) {
        cairo_move_to(cr, 8, y);
        cairo_line_to(cr, 24, y);
      }
      cairo_stroke(cr);
      break;
    // Takes kind 4 and any number not handled above.
    default:
      cairo_move_to(cr, 8, 23);
      cairo_curve_to(cr, 8, 8, 24, 8, 24, 23);
      cairo_line_to(cr, 27, 26);
      cairo_line_to(cr, 5, 26);
      cairo_close_path(cr);
      FillStroke(cr, kGold, kInk, 1.5);
      cairo_arc(cr, 16, 28, 2.2, 0, 2 * M_PI);
      Set(cr, kInk);
      cairo_fill(cr);
      break;
  }
}

// Strokes of the few characters the platform labels need, on a 4 x 6 grid. Drawn as lines
// rather than with a font, so the pictures come out the same on every machine.
const std::vector<std::vector<std::pair<double, double>>>& Glyph(char c) {
  // Each character is a list of strokes and each stroke a list of points, with y = 0 at the top. A
  // stroke must have at least one point, because Platform reads its first without checking.
  static const std::map<char, std::vector<std::vector<std::pair<double, double>>>> kGlyphs = {
      {'0', {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}}},
      {'2', {{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 6}, {4, 6}}}},
      {'3', {{{0, 0}, {4, 0}, {4, 6}, {0, 6}}, {{0, 3}, {4, 3}}}},
      {'4', {{{0, 0}, {0, 3}, {4, 3}}, {{4, 0}, {4, 6}}}},
      {'5', {{{4, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 6}, {0, 6}}}},
      {'9', {{{4, 3}, {0, 3}, {0, 0}, {4, 0}, {4, 6}, {0, 6}}}},
      {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
      {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
      {'x', {{{0, 2}, {4, 6}}, {{4, 2}, {0, 6}}}},
      {'.', {{{1.5, 6}, {2, 6}}}},
  };
  // Static, because the function returns a reference; a character without strokes then shows as a
  // blank cell.
  static const std::vector<std::vector<std::pair<double, double>>> kNone;
  auto found = kGlyphs.find(c);
  return found == kGlyphs.end() ? kNone : found->second;
}

// Workstation platforms: a screen with the platform's short name.
void Platform(cairo_t* cr, const std::string& label) {
  Box(cr, 2, 3, 28, 20, {0.20, 0.35, 0.60}, kInk, 1.5);
  Box(cr, 12, 23, 8, 3, kBody, kInk, 1);
  Box(cr, 7, 26, 18, 3, kBody, kInk, 1);
  constexpr double kCell = 6.0;  // advance per character
  // Centres the label. Glyphs are 4 wide in a cell of 6, and the added 1 halves the gap between
  // both ends: "2000" starts at 16 - 12 + 1 = 5 and ends at 27, around the middle at 16.
  double x = 16 - label.size() * kCell / 2 + 1;
  Set(cr, kPaper);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (char c : label) {
    for (const auto& stroke : Glyph(c)) {
      // Heights are stretched by 1.2, so a glyph covers y = 8 to 15.2 of the screen.
      cairo_move_to(cr, x + stroke[0].first, 8 + stroke[0].second * 1.2);
      for (const auto& [px, py] : stroke) cairo_line_to(cr, x + px, 8 + py * 1.2);
    }
    x += kCell;
  }
  cairo_stroke(cr);
}

// One picture to write: `file` is relative to the output folder. A scaled drawing must be square,
// except that main takes the factor from `width` alone.
struct Drawing {
  std::string file;
  int width, height;
  bool scaled;  // drawn on the 32-unit square
  std::function<void(cairo_t*)> draw;
};

// Builds the list without drawing anything. The functions run later, from main, so they capture
// loop variables by value.
std::vector<Drawing> Drawings() {
  std::vector<Drawing> d;
  // Icons are 32 pixels square, the matching bitmaps 16.
  auto both = [&](const std::string& stem, std::function<void(cairo_t*)> draw) {
    d.push_back({stem + "_32.png", 32, 32, true, draw});
    d.push_back({stem + "_16.png", 16, 16, true, draw});
  };
  // State 3 of a default printer, for example, gives printer_state3_default_32.png and
  // printer_state3_default_16.png.
  for (int state = 1; state <= 5; ++state)
    for (int isDefault = 0; isDefault <= 1; ++isDefault)
      both("printer_state" + std::to_string(state) + (isDefault ? "_default" : ""),
           [state, isDefault](cairo_t* cr) { PrinterState(cr, state, isDefault != 0); });
  both("job", Job);
  both("broker", Broker);
  both("manager", Manager);
  both("printer_alias", [](cairo_t* cr) {
    Printer(cr);
    AliasArrow(cr);
  });
  both("printer_readonly", [](cairo_t* cr) {
    Printer(cr, {0.88, 0.88, 0.88});
    ReadOnlyMark(cr);
  });
  const char* methods[] = {"method_logfile", "method_mail", "method_program", "method_message",
                           "method_other"};
  // The position in `methods` is the kind passed to Method, so the two orders must agree.
  for (int i = 0; i < 5; ++i) both(methods[i], [i](cairo_t* cr) { Method(cr, i); });
  const char* platforms[][2] = {
      {"platform_win3x", "3.x"}, {"platform_win9x", "95"}, {"platform_nt4", "NT4"},
      {"platform_win2000", "2000"}};
  for (auto& p : platforms) {
    std::string label = p[1];
    both(p[0], [label](cairo_t* cr) { Platform(cr, label); });
  }
  // The focused locked button becomes lock_locked_focus.png, drawn at 20/32 = 0.625 of the unit
  // square.
  for (int locked = 0; locked <= 1; ++locked)
    for (int focus = 0; focus <= 1; ++focus)
      d.push_back({std::string("lock_") + (locked ? "locked" : "unlocked") +
                       (focus ? "_focus" : "") + ".png",
                   20, 20, true,
                   [locked, focus](cairo_t* cr) { LockButton(cr, locked != 0, focus != 0); }});
  d.push_back({"check_checked.png", 16, 16, false, [](cairo_t* cr) { CheckBox(cr, 1); }});
  d.push_back({"check_cleared.png", 16, 16, false, [](cairo_t* cr) { CheckBox(cr, 0); }});
  d.push_back({"check_greyed.png", 16, 16, false, [](cairo_t* cr) { CheckBox(cr, 2); }});
  d.push_back({"tree_line.png", 16, 16, false, [](cairo_t* cr) { TreeLine(cr, 0); }});
  d.push_back({"tree_tee.png", 16, 16, false, [](cairo_t* cr) { TreeLine(cr, 1); }});
  d.push_back({"tree_corner.png", 16, 16, false, [](cairo_t* cr) { TreeLine(cr, 2); }});
  d.push_back({"tree_plus.png", 16, 16, false, [](cairo_t* cr) { PlusMinus(cr, true); }});
  d.push_back({"tree_minus.png", 16, 16, false, [](cairo_t* cr) { PlusMinus(cr, false); }});
  const char* looks[] = {"normal", "pressed", "disabled"};
  // `look` is both the index of the name and Spin's own number for the state, so `looks` has to
  // keep Spin's order.
  for (int up = 1; up >= 0; --up)
    for (int look = 0; look < 3; ++look)
      d.push_back({std::string("spin_") + (up ? "up_" : "down_") + looks[look] + ".png", 16, 10,
                   false, [up, look](cairo_t* cr) { Spin(cr, up != 0, look); }});
  return d;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when a picture could not be written and 0 otherwise. A
// failure does not end the loop, so each failed file is reported. The output folder must exist, as
// nothing here creates it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vesk-draw-pictures OUTPUT_DIR\n");
    return 2;
  }
  int failures = 0;
  for (const Drawing& drawing : Drawings()) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drawing.width, drawing.height);
    cairo_t* cr = cairo_create(surface);
    // Has to come before the drawing, since it only affects what is drawn afterwards; a 16-pixel
    // picture gets the factor 0.5.
    if (drawing.scaled) Scale(cr, drawing.width);
    drawing.draw(cr);
    cairo_destroy(cr);
    std::string path = std::string(argv[1]) + "/" + drawing.file;
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      ++failures;
    }
    cairo_surface_destroy(surface);
  }
  return failures == 0 ? 0 : 1;
}
