// SDL keys as Windows virtual-key codes, the codes the game's key handler and
// polled keys speak. Included only by the SDL platform.
#pragma once

#include <SDL2/SDL_keyboard.h>

namespace zodavezo {

// Returned for a key with no obvious Windows code; such keys are dropped.
inline constexpr int kNoVirtualKey = -1;

// The virtual-key code of a pressed key. Letters give the capital letter's
// code whatever the shift state; Enter and keypad Enter both give 13. Keys
// whose symbol names no Latin letter or digit (another script's layout) fall
// back to the letter or digit printed at that place on a US keyboard, as
// Windows does. The keypad's digits and point are the arrows, Home, End,
// Page Up, Page Down, Insert and Delete while NumLock is off (keypad 5 is
// Clear), and the numpad codes while it is on.
int VirtualKeyCode(const SDL_Keysym& key);

}  // namespace zodavezo
