// What the window class library keeps for the whole application: whether the controls of
// dialogs made from now on get the automatic three-dimensional look. Nothing draws
// differently headless; the state is kept so that code which turns the look on around a
// foreign dialog (a printer driver's set-up) can be seen to turn it off again.
#pragma once

namespace owl {

// Turns the automatic look on or off; returns the setting it replaces.
bool EnableCtl3dAutosubclass(bool enable);
bool Ctl3dAutosubclassEnabled();

}  // namespace owl
