// A gamepad's controls as the keys they stand for, as tables.
#include "sdl/pad_keys.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace zodavezo {
namespace {

TEST(PadButtonKeys, Table) {
  // Each button stands for at most two keys, with 0 where there is none: A gives both Space and
  // Enter, while B, X, Guide and the left shoulder give no key.
  const std::pair<SDL_GameControllerButton, PadKeys> cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {vk::kLeft, 0}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {vk::kRight, 0}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {vk::kUp, 0}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {vk::kDown, 0}},
      {SDL_CONTROLLER_BUTTON_A, {vk::kSpace, vk::kReturn}},
      {SDL_CONTROLLER_BUTTON_START, {vk::kEscape, 0}},
      {SDL_CONTROLLER_BUTTON_BACK, {vk::kP, 0}},
      {SDL_CONTROLLER_BUTTON_Y, {vk::kL, 0}},
      {SDL_CONTROLLER_BUTTON_B, {0, 0}},
      {SDL_CONTROLLER_BUTTON_X, {0, 0}},
      {SDL_CONTROLLER_BUTTON_GUIDE, {0, 0}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {0, 0}},
  };
  for (const auto& [button, keys] : cases) {
    // A failure names the button by SDL's own name for it.
    EXPECT_EQ(PadButtonKeys(button), keys) << SDL_GameControllerGetStringForButton(button);
  }
}

TEST(StickDirectionKey, AreTheArrows) {
  EXPECT_EQ(StickDirectionKey(StickDirection::kLeft), vk::kLeft);
  EXPECT_EQ(StickDirectionKey(StickDirection::kRight), vk::kRight);
  EXPECT_EQ(StickDirectionKey(StickDirection::kUp), vk::kUp);
  EXPECT_EQ(StickDirectionKey(StickDirection::kDown), vk::kDown);
}

// StickHolds is given the direction, whether the moved axis is X, that axis's position and whether
// the direction was held before, and returns whether it is held after; starting needs at least
// half the travel (-16384 starts Left, -16000 does not), while a held direction lets go only
// between -12000 and -10000, so a stick resting near the threshold does not flicker.
TEST(StickHolds, Table) {
  struct Case {
    StickDirection direction;
    bool x_axis;
    int position;
    bool before, after;
  };
  // Rows with the other axis show that motion on an axis that is not the direction's leaves the
  // held state as it was, whatever the position.
  const Case cases[] = {
      {StickDirection::kLeft, true, -32768, false, true},
      {StickDirection::kLeft, true, -16384, false, true},  // half way starts
      {StickDirection::kLeft, true, -16000, false, false},
      {StickDirection::kLeft, true, -12000, true, true},  // held until a third
      {StickDirection::kLeft, true, -10000, true, false},
      {StickDirection::kLeft, true, 32767, true, false},
      {StickDirection::kRight, true, 32767, false, true},
      {StickDirection::kRight, true, -32768, false, false},
      {StickDirection::kUp, false, -20000, false, true},  // up is negative
      {StickDirection::kDown, false, 20000, false, true},
      {StickDirection::kUp, true, -32768, true, true},  // the other axis: unchanged
      {StickDirection::kUp, true, -32768, false, false},
      {StickDirection::kLeft, false, -32768, false, false},
  };
  for (const Case& c : cases) {
    // The direction is printed as its underlying number, since the enum has no printer here.
    EXPECT_EQ(StickHolds(c.direction, c.x_axis, c.position, c.before), c.after)
        << static_cast<int>(c.direction) << " " << c.x_axis << " " << c.position;
  }
}

}  // namespace
}  // namespace zodavezo
