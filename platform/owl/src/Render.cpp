/*
 * Paints a window and its children into one drawing sink by walking down the tree: frame,
 * background, the window's own WM_PAINT, then the children. Each level adds its position to the
 * origin and narrows the clip to its client area, so a child cannot draw outside its parents. The
 * message carries no drawing context; a paint target is pushed before WM_PAINT and popped after
 * it, and the two must stay paired.
 */
#include "owl/Render.h"

#include "DcSink.h"
#include "Dispatch.h"
#include "owl/ComboBox.h"
#include "owl/DC.h"
#include "owl/Dialog.h"
#include "owl/Window.h"

namespace owl {

namespace {
using detail::DcAccess;
using detail::DcSink;
using detail::SinkDC;

// The caption bar and border of a top-level window.
void PaintFrame(TWindow& w, const std::shared_ptr<DcSink>& sink, TPoint origin, TRect clip) {
  detail::FrameInsets f = detail::FrameOf(w);
  // Without insets at the top and left there is no frame to draw.
  if (f.top == 0 && f.left == 0) return;
  SinkDC dc(sink, origin, clip, w.GetHandle());
  TRect outer(0, 0, w.Attr.W, w.Attr.H);
  dc.FillRect(outer, TBrush(TColor::Sys(COLOR_BTNFACE)));
  dc.Draw3dEdge(outer, false);
  // A top inset larger than the left one means a caption above the border; equal insets mean a
  // border alone.
  if (f.top > f.left) {
    TRect bar(f.left, f.left, w.Attr.W - f.right, f.top - 1);
    dc.FillRect(bar, TBrush(TColor::Sys(COLOR_ACTIVECAPTION)));
    TFont bold(TFont::SystemFont().GetFaceName().c_str(), TFont::SystemFont().GetLogFont().lfHeight, 0, 0, 0, FW_BOLD);
    dc.SelectObject(bold);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TColor::Sys(COLOR_CAPTIONTEXT));
    TRect text = bar.InflatedBy(-4, 0);
    if ((w.GetStyle() & WS_SYSMENU) != 0) {
      // Makes the close box square: for a bar 18 high that ends at x = 200 it runs from 184 to
      // 198, 14 wide, and is 14 high after 2 pixels are taken off at top and bottom.
      TRect box(bar.right - bar.Height() + 2, bar.top + 2, bar.right - 2, bar.bottom - 2);
      dc.FillRect(box, TBrush(TColor::Sys(COLOR_BTNFACE)));
      dc.Draw3dEdge(box, false);
      dc.SelectObject(TPen(TColor::Black));
      dc.MoveTo(box.left + 4, box.top + 3);
      dc.LineTo(box.right - 4, box.bottom - 3);
      dc.MoveTo(box.right - 5, box.top + 3);
      dc.LineTo(box.left + 3, box.bottom - 3);
      // Ends the title before the box, so a long one gets an ellipsis instead of running under it.
      text.right = box.left - 2;
    }
    dc.DrawText(w.GetText(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

void PaintClient(TWindow& w, const std::shared_ptr<DcSink>& sink, TPoint clientOrigin, TRect clip) {
  // Dialogs and top-level windows erase their background; controls paint all of themselves.
  if (dynamic_cast<TDialog*>(&w) != nullptr || !detail::IsChild(w)) {
    SinkDC erase(sink, clientOrigin, clip, w.GetHandle());
    COLORREF bg = dynamic_cast<TDialog*>(&w) != nullptr ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    erase.FillRect(w.GetClientRect(), TBrush(bg));
  }
  detail::PushPaintTarget(detail::PaintTarget{w.GetHandle(), sink, clientOrigin, clip});
  // Pops the target even if a handler throws; one left behind would send later painting to the
  // wrong place.
  struct Pop {
    ~Pop() { detail::PopPaintTarget(); }
  } pop;
  w.SendMessage(WM_PAINT);
}

void PaintTree(TWindow& w, const std::shared_ptr<DcSink>& sink, TPoint origin, TRect clip, bool frame,
               bool children) {
  if (!w.IsWindow()) return;
  // Without a frame the insets are taken as zero, so the client area starts at the origin itself.
  detail::FrameInsets f = frame ? detail::FrameOf(w) : detail::FrameInsets{};
  TRect windowArea = TRect(origin, TSize(w.Attr.W, w.Attr.H)).Intersection(clip);
  if (frame) PaintFrame(w, sink, origin, windowArea);
  TPoint clientOrigin = origin + TPoint(f.left, f.top);
  TRect client = w.GetClientRect();
  TRect clientClip = TRect(clientOrigin, client.Size()).Intersection(clip);
  PaintClient(w, sink, clientOrigin, clientClip);
  if (!children) return;
  std::vector<TWindow*> later;
  for (TWindow* c : w.GetChildren()) {
    // Takes only visible child windows that exist; a top-level window in the list has its own
    // frame and is not drawn inside this one.
    if (!c->IsWindow() || (c->GetStyle() & WS_VISIBLE) == 0 || !detail::IsChild(*c)) continue;
    // Open drop-down lists lie over their neighbours.
    if (auto* combo = dynamic_cast<TComboBox*>(c); combo != nullptr && combo->GetDroppedState()) {
      later.push_back(c);
      continue;
    }
    PaintTree(*c, sink, clientOrigin + TPoint(c->Attr.X, c->Attr.Y), clientClip, false, true);
  }
  // The open lists come after all their siblings and so end up on top. The clip reaches down to
  // the bottom of the dropped list: a combo 24 high whose list ends at 120 gets an area 120 high,
  // still cut off at the parent's client area. The target is popped before the next combo pushes
  // its own.
  for (TWindow* c : later) {
    auto* combo = static_cast<TComboBox*>(c);
    TPoint o = clientOrigin + TPoint(c->Attr.X, c->Attr.Y);
    TRect area = TRect(o, TSize(c->Attr.W, combo->GetDroppedRect().bottom)).Intersection(clientClip);
    detail::PushPaintTarget(detail::PaintTarget{c->GetHandle(), sink, o, area});
    c->SendMessage(WM_PAINT);
    detail::PopPaintTarget();
  }
}
}  // namespace

// Only a window that is not a child gets its frame drawn.
void PaintWindowTree(TWindow& window, TDC& dc) {
  PaintTree(window, DcAccess::Sink(dc), DcAccess::Offset(dc), DcAccess::Clip(dc), !detail::IsChild(window), true);
}

// Leaves out the frame and the children, so the given origin is that of the client area.
void PaintWindowOnly(TWindow& window, TDC& dc) {
  PaintTree(window, DcAccess::Sink(dc), DcAccess::Offset(dc), DcAccess::Clip(dc), false, false);
}

bool RenderToPng(TWindow& window, const std::string& path) {
  if (!window.IsWindow()) return false;
  // The canvas is at least one pixel each way, even for a window without width or height.
  TRasterDC dc(std::max(1, window.Attr.W), std::max(1, window.Attr.H), TColor::Sys(COLOR_BTNFACE));
  PaintWindowTree(window, dc);
  return dc.SaveAsPng(path);
}

}  // namespace owl
