// Conveniences for window tests: a fixture that installs a virtual platform clock and a UI
// driver for the test's length, and a builder for small dialog templates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "owl/DialogTemplate.h"
#include "owl/UiDriver.h"
#include "runtime/Clock.h"

namespace vesk::test {

// Each test gets a fresh virtual clock (window timers fire only when it moves) and a
// driver whose modal watchdog is short, so a dialog nobody answers fails in a second.
class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  vesk::VirtualClock& Clock() { return *clock_; }

  std::shared_ptr<vesk::VirtualClock> clock_;
  std::unique_ptr<owl::UiDriver> ui_;
  owl::UiDriver& ui() { return *ui_; }
};

// Builds a template in dialog units: TemplateBuilder(200, "Caption", 180, 90).Edit(101, 10, 10, 100, 12)...
class TemplateBuilder {
 public:
  TemplateBuilder(const TResId& id, const std::string& caption, int cx, int cy);
  TemplateBuilder& Control(int id, const std::string& cls, const std::string& text, int x, int y, int cx, int cy,
                           DWORD style);
  TemplateBuilder& Button(int id, const std::string& text, int x, int y, int cx = 50, int cy = 14,
                          bool isDefault = false);
  TemplateBuilder& CheckBox(int id, const std::string& text, int x, int y, int cx = 80, int cy = 10);
  TemplateBuilder& Radio(int id, const std::string& text, int x, int y, bool firstOfGroup, int cx = 80, int cy = 10);
  TemplateBuilder& Edit(int id, int x, int y, int cx, int cy = 12, DWORD extraStyle = 0);
  TemplateBuilder& Label(int id, const std::string& text, int x, int y, int cx, int cy = 8);
  TemplateBuilder& Group(int id, const std::string& text, int x, int y, int cx, int cy);
  TemplateBuilder& List(int id, int x, int y, int cx, int cy, DWORD extraStyle = 0);
  TemplateBuilder& Combo(int id, int x, int y, int cx, int cy, DWORD extraStyle = CBS_DROPDOWNLIST);
  const TDialogTemplate& Build() const { return tmpl_; }
  // Registers the template so dialogs made with its id find it.
  const TDialogTemplate& Register() const;

 private:
  TDialogTemplate tmpl_;
};

}  // namespace vesk::test
