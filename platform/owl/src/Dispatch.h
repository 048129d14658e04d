// Internal helpers shared by the window sources.
#pragma once

#include "owl/Geometry.h"
#include "owl/Window.h"

namespace owl::detail {

// Frame thickness around the client area of a top-level window with a caption or border.
struct FrameInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};
FrameInsets FrameOf(const TWindow& window);
inline constexpr int kCaptionHeight = 20;
inline constexpr int kFrameWidth = 3;

// A child window (WS_CHILD with a parent), as opposed to a top-level or popup window.
bool IsChild(const TWindow& window);

// Whether input may reach `window`: it exists and it and every ancestor are enabled and visible.
bool AcceptsInput(const TWindow& window);

}  // namespace owl::detail
