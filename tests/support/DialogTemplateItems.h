// Dialog templates built in code, for tests that need a dialog without the resource module.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "owl/DialogTemplate.h"
#include "win/WinMessages.h"

namespace vesk::test {

// One visible tab-stop control of a template; rectangle in dialog units.
inline TDialogItemTemplate TemplateItem(int id, const char* cls, DWORD style, int x, int y, int cx,
                                        int cy, const char* text = "") {
  TDialogItemTemplate i;
  i.Id = id;
  i.ClassName = cls;
  i.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
  i.X = x;
  i.Y = y;
  i.Cx = cx;
  i.Cy = cy;
  i.Text = text;
  return i;
}

// A popup dialog template named `name` (also its caption), `cx` by `cy` dialog units.
inline TDialogTemplate NamedTemplate(const char* name, int cx, int cy,
                                     std::vector<TDialogItemTemplate> items,
                                     DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) {
  TDialogTemplate t;
  t.Id = TResId(name);
  t.Style = style;
  t.Cx = cx;
  t.Cy = cy;
  t.Caption = name;
  t.Items = std::move(items);
  return t;
}

}  // namespace vesk::test
