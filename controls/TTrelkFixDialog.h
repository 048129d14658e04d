// TTrelkFixDialog: a dialog whose OK and Cancel commands go to the default window
// handling instead of the dialog's own OK and Cancel, so neither ends the dialog by
// itself. OK first moves the focus to the OK button, so the control that had it gets its
// kill-focus message (numeric fields clamp their values then) before anything else runs.
#pragma once

#include "controls/VeskTDialog.h"

class TTrelkFixDialog : public VeskTDialog {
 public:
  TTrelkFixDialog(TWindow* parent, TResId resId, TModule* module = nullptr);

  // OK (control 1): focus to control 1, then DefProcessing.
  LRESULT StupidTRELKTricks();
  // Hands the message being dispatched to the default window procedure; its result.
  LRESULT DefProcessing();

  DECLARE_RESPONSE_TABLE(TTrelkFixDialog);
};
