// A message box as a window: the box's icon, its text (wrapped) and its buttons, the default
// one focused. It is what a host with a display answers message boxes with; Enter presses
// the focused (else the default) button, Escape and the close button answer Cancel when the
// box has one (OK for a box that only has OK) and are ignored otherwise.
//
//   SetMessageBoxResponder(owl::AnswerOnScreen);  // every box becomes a window
#pragma once

#include "owl/Dialog.h"
#include "win/MessageBox.h"

namespace owl {

class TMessageBoxDialog : public TDialog {
 public:
  explicit TMessageBoxDialog(const MessageBoxCall& call);

  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void CloseWindow(int retVal = 0) override;
  LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;

  // The text a button of the box shows ("&Yes", ...).
  static const char* ButtonText(int answer);

 private:
  uint32_t flags_;
  TRect icon_;  // pixels, empty without an icon
};

// A message box responder that shows the box as a window and runs it modally. A box that
// ends without an answer (its display went away) answers Cancel, else No, else its default
// button: nothing is done that the user did not ask for.
int AnswerOnScreen(const MessageBoxCall& call);

}  // namespace owl
