// A gamepad's controls as the keys they stand for, in virtual-key codes: the
// pad plays exactly as those keys would. Pure, so a table test covers it.
#pragma once

#include <SDL2/SDL_gamecontroller.h>

#include <array>

namespace zodavezo {

// Up to two keys a control stands for; unused places hold 0.
using PadKeys = std::array<int, 2>;

// The keys of a button (SDL's names, by place: A is the south button):
// the D-pad is the arrows, A is Space and Enter (it fires in play and
// chooses in the menu, where Space does nothing), Start is Escape, Back is
// P and Y is L. Other buttons stand for nothing.
PadKeys PadButtonKeys(SDL_GameControllerButton button);

// The left stick pushed one way counts as the arrow that way.
enum class StickDirection { kLeft, kRight, kUp, kDown };
inline constexpr int kStickDirectionCount = 4;
int StickDirectionKey(StickDirection direction);

// Whether a stick direction holds its arrow at `position` (SDL's axis value,
// -32768 to 32767, negative to the left and up), given whether it held it
// before: it takes over half the way out to start holding and drops below
// a third of the way to let go, so a thumb resting at the threshold does not
// chatter.
bool StickHolds(StickDirection direction, bool x_axis, int position, bool held_before);

}  // namespace zodavezo
