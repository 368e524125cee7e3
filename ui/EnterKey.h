// Enter on a focused button presses it, as on the desktops the window is
// used on; a button outside a dialog answers only to Space in the toolkit.
#pragma once

class QAbstractButton;

// From now on Return and the keypad's Enter (without other modifiers) act
// on `button` exactly as Space does: the key going down presses the button,
// the same key coming up on it clicks it, and repeats of a held key do
// nothing. So a press that began on one button never clicks another that
// takes the focus meanwhile: Enter held on "Rechnen" calculates once, on
// its release, and nothing reaches "Neue Werte", which then has the focus,
// until a new press begins there.
//   pressWithEnter(ui.Rechnen)
void pressWithEnter(QAbstractButton* button);
