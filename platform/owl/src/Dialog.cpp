/*
 * Turns a dialog template into a window with its child controls and runs it modeless through
 * Create or modal through Execute. Create first merges the template with control objects that
 * already exist, then makes the handles, runs SetupWindow and sends WM_INITDIALOG. Execute wraps
 * Create in a message loop that runs until ending_ is set or the window is gone. While modal_ is
 * set, Destroy merely records the result and ends that loop, and the real destruction happens as
 * Execute unwinds.
 */
#include "owl/Dialog.h"

#include <algorithm>
#include <cstring>

#include "Dispatch.h"
#include "owl/CheckBox.h"
#include "owl/ComboBox.h"
#include "owl/Edit.h"
#include "owl/GroupBox.h"
#include "owl/ListBox.h"
#include "owl/MessageQueue.h"
#include "owl/RadioButton.h"
#include "owl/Static.h"

DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_WM_CLOSE,
END_RESPONSE_TABLE;

namespace {
constexpr int kBaseUnitX = 6;   // pixels per 4 horizontal dialog units at 8 points
constexpr int kBaseUnitY = 13;  // pixels per 8 vertical dialog units at 8 points

// Rounds to nearest, halves away from zero, so mirrored coordinates stay mirrored: 7 * 13 / 8
// gives (91 + 4) / 8 = 11, and -7 gives -11. The product is 64-bit so that it cannot overflow
// before the division.
int MulDiv(int v, int num, int den) {
  long long p = static_cast<long long>(v) * num;
  return static_cast<int>(p >= 0 ? (p + den / 2) / den : (p - den / 2) / den);
}
}  // namespace

TDialog::TDialog(TWindow* parent, TResId resId, TModule* module)
    : TWindow(parent, nullptr, module), resId_(std::move(resId)) {
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
}

TDialog::TDialog(TWindow* parent, const TDialogTemplate& tmpl, TModule* module)
    : TWindow(parent, nullptr, module),
      resId_(tmpl.Id),
      tmpl_(std::make_unique<TDialogTemplate>(tmpl)),
      ownTemplate_(true) {
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
}

// Calls the base version by name, because the dialog's own Destroy would just set a flag if modal_
// were still true.
TDialog::~TDialog() { TWindow::Destroy(); }

TSize TDialog::GetDialogBaseUnits() { return TSize(kBaseUnitX, kBaseUnitY); }

// Scales the base units by the template's point size, then converts each edge. At 8 points x = 50
// becomes 50 * 6 / 4 = 75; at 10 points the unit is 60 / 8, rounded to 8, and x becomes 100.
void TDialog::MapDialogRect(TRect& rect) const {
  int points = tmpl_ ? std::max(1, tmpl_->FontPointSize) : 8;
  int bx = MulDiv(kBaseUnitX, points, 8);
  int by = MulDiv(kBaseUnitY, points, 8);
  rect = TRect(MulDiv(rect.left, bx, 4), MulDiv(rect.top, by, 8), MulDiv(rect.right, bx, 4),
               MulDiv(rect.bottom, by, 8));
}

// Looks at direct children alone; Enter falls back to IDOK when none of them is a default push
// button.
int TDialog::GetDefaultId() const {
  for (TWindow* c : GetChildren()) {
    if (std::strcmp(c->GetClassName(), "BUTTON") == 0 && (c->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return c->GetId();
    }
  }
  return IDOK;
}

TWindow* TDialog::MakeControl(const TDialogItemTemplate& item) {
  const std::string& cls = item.ClassName;
  if (cls == "BUTTON") {
    switch (item.Style & BS_TYPEMASK) {
      case BS_GROUPBOX:
        return new TGroupBox(this, item.Id);
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return new TCheckBox(this, item.Id);
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return new TRadioButton(this, item.Id);
      default:
        return new TButton(this, item.Id);
    }
  }
  if (cls == "EDIT") return new TEdit(this, item.Id);
  if (cls == "STATIC") return new TStatic(this, item.Id);
  if (cls == "LISTBOX") return new TListBox(this, item.Id);
  if (cls == "COMBOBOX") return new TComboBox(this, item.Id);
  // Built-in class names win over registered ones. An unknown class, or a factory that returns
  // null, ends as a plain TControl carrying the class name.
  if (owl::TControlFactory f = owl::FindControlClass(cls)) {
    if (TWindow* w = f(this, item)) {
      if (w->GetParentO() != this) w->SetParent(this);
      return w;
    }
  }
  auto* plain = new TControl(this, item.Id);
  plain->SetClassName(cls);
  return plain;
}

bool TDialog::BuildFromTemplate() {
  if (!ownTemplate_) {
    auto t = std::make_unique<TDialogTemplate>();
    // Loads into a local first, so a failed load leaves the previous tmpl_ in place.
    if (!owl::LoadDialogTemplate(GetModule(), resId_, *t)) return false;
    tmpl_ = std::move(t);
  }
  const TDialogTemplate& t = *tmpl_;
  // Execute (or the caller) may have asked for a visible dialog before the template came.
  Attr.Style = (t.Style != 0 ? t.Style : Attr.Style) | (Attr.Style & WS_VISIBLE);
  Attr.ExStyle = t.ExStyle;
  SetWindowText(t.Caption.c_str());
  if (!t.FontFace.empty() && GetWindowFont() == nullptr) {
    // The member keeps the font alive, since its handle leaves the font table when the TFont is
    // destroyed.
    templateFont_ = std::make_unique<TFont>(t.FontFace.c_str(), TFont::PointsToHeight(t.FontPointSize));
    SetWindowFont(templateFont_->GetHandle(), false);
  }
  TRect client(0, 0, t.Cx, t.Cy);
  MapDialogRect(client);
  owl::detail::FrameInsets f = owl::detail::FrameOf(*this);
  TRect pos(t.X, t.Y, t.X, t.Y);
  MapDialogRect(pos);
  Attr.X = pos.left;
  Attr.Y = pos.top;
  // The template gives the size of the client area, so the frame is added to get the size of the
  // window.
  Attr.W = client.Width() + f.left + f.right;
  Attr.H = client.Height() + f.top + f.bottom;
  if (TWindow* owner = GetParentO(); owner != nullptr && (Attr.Style & DS_CENTER) != 0) {
    TRect o = owner->GetWindowRect();
    Attr.X = o.left + (o.Width() - Attr.W) / 2;
    Attr.Y = o.top + (o.Height() - Attr.H) / 2;
  }

  // Objects made with resource constructors take their item; the rest get standard ones.
  std::vector<TWindow*> existing = GetChildren();
  std::vector<TWindow*> ordered;
  for (const TDialogItemTemplate& item : t.Items) {
    TWindow* w = nullptr;
    // Items with id -1 cannot be told apart by id, so each gets a new object.
    if (item.Id != -1) {
      for (TWindow* c : existing) {
        // Skipping objects already in ordered keeps two items with the same id from claiming one
        // object.
        if (c->GetId() == item.Id && !c->IsWindow() &&
            std::find(ordered.begin(), ordered.end(), c) == ordered.end()) {
          w = c;
          break;
        }
      }
    }
    bool madeHere = w == nullptr;
    if (madeHere) w = MakeControl(item);
    TRect r(item.X, item.Y, item.X + item.Cx, item.Y + item.Cy);
    // Converts edges rather than sizes, so controls that touch in the template still touch in
    // pixels. At 8 points X = 1, Cx = 1 gives edges 2 and 3, thus a width of 1.
    MapDialogRect(r);
    w->Attr.Id = item.Id;
    w->Attr.X = r.left;
    w->Attr.Y = r.top;
    w->Attr.W = r.Width();
    w->Attr.H = r.Height();
    w->Attr.Style = item.Style | WS_CHILD;
    w->Attr.ExStyle = item.ExStyle;
    // Text that an existing object was given in code wins over the template's text.
    if (madeHere || w->GetText().empty()) w->SetWindowText(item.Text.c_str());
    ordered.push_back(w);
  }
  // Children in template order (creation, tab and drawing order); others after them.
  for (TWindow* c : GetChildren()) {
    if (std::find(ordered.begin(), ordered.end(), c) == ordered.end()) ordered.push_back(c);
  }
  children_ = ordered;
  return true;
}

bool TDialog::Create() {
  if (IsWindow()) return false;
  if (!BuildFromTemplate()) return false;
  if (!CreateHandle()) return false;
  SetupWindow();
  setupDone_ = true;
  SendMessage(WM_INITDIALOG);
  // The focus goes to the first tab stop unless set-up placed it inside the dialog.
  HWND focus = TWindow::GetFocus();
  TWindow* fw = TWindow::GetWindowPtr(focus);
  bool inside = false;
  for (TWindow* w = fw; w != nullptr; w = w->GetParentO()) inside = inside || w == this;
  if (!inside) {
    for (TWindow* c : GetChildren()) {
      if (c->IsWindow() && (c->GetStyle() & WS_TABSTOP) != 0 && owl::detail::AcceptsInput(*c)) {
        c->SetFocus();
        break;
      }
    }
  }
  return true;
}

int TDialog::Execute() {
  modal_ = true;
  // Cleared before Create, so that a Destroy or EndModal call during set-up still stops the loop.
  ending_ = false;
  retVal_ = 0;
  Attr.Style |= WS_VISIBLE;
  // Must be read before Create, which may move the focus into the dialog.
  const HWND focusBefore = TWindow::GetFocus();
  if (!Create()) {
    modal_ = false;
    return -1;
  }
  TWindow* owner = GetParentO();
  while (owner != nullptr && owner->GetParentO() != nullptr) owner = owner->GetParentO();
  // An owner that is already disabled, for example by an outer modal dialog, is left so and is not
  // enabled afterwards.
  bool disabledOwner = owner != nullptr && owner->IsWindowEnabled();
  if (disabledOwner) owner->EnableWindow(false);
  // Whatever way the loop ends (also by a watchdog's exception), the window goes and the
  // owner comes back.
  // The control that had the focus before the dialog has it again after.
  struct Restore {
    TDialog* self;
    TWindow* owner;
    bool reenable;
    HWND focus;
    ~Restore() {
      // Clearing modal_ first makes later Destroy calls real ones. The owner is enabled before the
      // focus returns, because AcceptsInput refuses a control with a disabled ancestor.
      self->modal_ = false;
      self->TWindow::Destroy(self->retVal_);
      if (reenable && owner != nullptr) owner->EnableWindow(true);
      self->ending_ = false;
      TWindow* back = TWindow::GetWindowPtr(focus);
      if (back != nullptr && owl::detail::AcceptsInput(*back)) back->SetFocus();
    }
  } restore{this, owner, disabledOwner, focusBefore};
  std::string what = "modal dialog \"" + GetText() + "\" (template " + resId_.ToString() + ")";
  owl::TMessageQueue::Current().RunModal([this] { return ending_ || !IsWindow(); }, this, what);
  return retVal_;
}

void TDialog::EndModal(int retVal) {
  retVal_ = retVal;
  ending_ = true;
}

void TDialog::Destroy(int retVal) {
  if (modal_) {
    EndModal(retVal);
    return;
  }
  retVal_ = retVal;
  TWindow::Destroy(retVal);
}

void TDialog::CloseWindow(int retVal) {
  if (CanClose()) Destroy(retVal);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

// Cancelling does not ask CanClose, unlike CmOk.
void TDialog::CmCancel() { Destroy(IDCANCEL); }

// Sends the cancel command instead of destroying directly, so the close box and the Cancel button
// share one handler.
void TDialog::EvClose() {
  SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
}
