// Painting whole windows: a window with all its visible children, each at its place, into
// a device context, and into a PNG file for people to look at.
#pragma once

#include <string>

#include "owl/Forward.h"

namespace owl {

// Paints `window` and its visible descendants into `dc` (device origin = the window's
// top-left corner, frame included for top-level windows). Each window paints through
// WM_PAINT, so owner-drawn controls draw through their owner's WM_DRAWITEM.
void PaintWindowTree(TWindow& window, TDC& dc);
// Paints only the window's own contents (no children) into `dc`.
void PaintWindowOnly(TWindow& window, TDC& dc);
// Renders the window (with a title bar and frame when it has WS_CAPTION) and its
// children to a PNG file. Returns false when the window does not exist or the file
// cannot be written.
bool RenderToPng(TWindow& window, const std::string& path);

}  // namespace owl
