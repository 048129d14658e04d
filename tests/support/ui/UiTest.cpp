/*
 * Sets up window tests and assembles the dialog templates they show. The fixture installs its
 * virtual clock before it makes the UI driver and takes the two down in the opposite order. The
 * template helpers all go through one method that appends an item, so controls stand in the
 * template in call order.
 */
#include "support/ui/UiTest.h"

#include "win/WinMessages.h"

namespace vesk::test {

UiTest::UiTest() : clock_(std::make_shared<vesk::VirtualClock>()) {
  vesk::SetPlatformClock(clock_);
  ui_ = std::make_unique<owl::UiDriver>(1000);
}

UiTest::~UiTest() {
  // Reset by hand because members are destroyed only after this body: otherwise the driver would
  // still exist when the virtual clock is uninstalled.
  ui_.reset();
  vesk::SetPlatformClock(nullptr);
}

TemplateBuilder::TemplateBuilder(const TResId& id, const std::string& caption, int cx, int cy) {
  tmpl_.Id = id;
  tmpl_.Caption = caption;
  tmpl_.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  tmpl_.Cx = cx;
  tmpl_.Cy = cy;
}

TemplateBuilder& TemplateBuilder::Control(int id, const std::string& cls, const std::string& text, int x, int y,
                                          int cx, int cy, DWORD style) {
  TDialogItemTemplate item;
  item.Id = id;
  item.ClassName = cls;
  item.Text = text;
  item.X = x;
  item.Y = y;
  item.Cx = cx;
  item.Cy = cy;
  item.Style = WS_CHILD | WS_VISIBLE | style;
  tmpl_.Items.push_back(item);
  return *this;
}

TemplateBuilder& TemplateBuilder::Button(int id, const std::string& text, int x, int y, int cx, int cy,
                                         bool isDefault) {
  return Control(id, "BUTTON", text, x, y, cx, cy, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
}

TemplateBuilder& TemplateBuilder::CheckBox(int id, const std::string& text, int x, int y, int cx, int cy) {
  return Control(id, "BUTTON", text, x, y, cx, cy, WS_TABSTOP | BS_AUTOCHECKBOX);
}

TemplateBuilder& TemplateBuilder::Radio(int id, const std::string& text, int x, int y, bool firstOfGroup, int cx,
                                        int cy) {
  // WS_GROUP opens a group that runs to the next control carrying it, so the radios of one group
  // must be added one after another, with only the first passing true.
  return Control(id, "BUTTON", text, x, y, cx, cy, BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0));
}

TemplateBuilder& TemplateBuilder::Edit(int id, int x, int y, int cx, int cy, DWORD extraStyle) {
  return Control(id, "EDIT", "", x, y, cx, cy, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | extraStyle);
}

TemplateBuilder& TemplateBuilder::Label(int id, const std::string& text, int x, int y, int cx, int cy) {
  return Control(id, "STATIC", text, x, y, cx, cy, SS_LEFT);
}

TemplateBuilder& TemplateBuilder::Group(int id, const std::string& text, int x, int y, int cx, int cy) {
  return Control(id, "BUTTON", text, x, y, cx, cy, BS_GROUPBOX);
}

TemplateBuilder& TemplateBuilder::List(int id, int x, int y, int cx, int cy, DWORD extraStyle) {
  return Control(id, "LISTBOX", "", x, y, cx, cy, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | extraStyle);
}

TemplateBuilder& TemplateBuilder::Combo(int id, int x, int y, int cx, int cy, DWORD extraStyle) {
  // No CBS_ kind is added here, so extraStyle replaces the default CBS_DROPDOWNLIST: a caller that
  // passes just CBS_SORT must name the kind too.
  return Control(id, "COMBOBOX", "", x, y, cx, cy, WS_TABSTOP | WS_VSCROLL | extraStyle);
}

const TDialogTemplate& TemplateBuilder::Register() const {
  owl::RegisterDialogTemplate(tmpl_);
  return tmpl_;
}

}  // namespace vesk::test
