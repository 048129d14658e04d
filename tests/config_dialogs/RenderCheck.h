// Rendering a window from its own class to a PNG file for people to look at
// (build/.../renders), checked for what a person would see as broken: a control drawn as a
// class-name placeholder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "owl/Control.h"
#include "owl/Render.h"

namespace vesk::test {

// Visible windows that only stand in for a control class nobody made.
inline void Placeholders(TWindow& w, std::vector<std::string>* out) {
  if (typeid(w) == typeid(TControl) && w.IsWindowVisible()) {
    out->push_back(std::string(w.GetClassName()) + " " + std::to_string(w.GetId()));
  }
  for (TWindow* child : w.GetChildren()) Placeholders(*child, out);
}

inline std::string RenderPath(const std::string& name) {
  std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
  return std::string(VESK_TEST_RENDER_DIR) + "/" + name + ".png";
}

inline void RenderChecked(TWindow& w, const std::string& name) {
  std::vector<std::string> placeholders;
  Placeholders(w, &placeholders);
  EXPECT_EQ(placeholders, std::vector<std::string>{}) << name;
  const std::string path = RenderPath(name);
  EXPECT_TRUE(owl::RenderToPng(w, path)) << path;
  EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
}

}  // namespace vesk::test
