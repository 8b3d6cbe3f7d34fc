/*
 * Turns gamepad buttons and left-stick directions into the virtual-key codes they stand for. A
 * stick direction holds its arrow past one threshold and lets go below a lower one.
 */
#include "sdl/pad_keys.h"

#include "platform/platform.h"

namespace zodavezo {
namespace {

constexpr int kPressAt = 16384;       // of 32767: half way out
constexpr int kReleaseBelow = 10923;  // a third of the way

}  // namespace

PadKeys PadButtonKeys(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return {vk::kLeft, 0};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return {vk::kRight, 0};
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return {vk::kUp, 0};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return {vk::kDown, 0};
    case SDL_CONTROLLER_BUTTON_A:
      return {vk::kSpace, vk::kReturn};
    case SDL_CONTROLLER_BUTTON_START:
      return {vk::kEscape, 0};
    case SDL_CONTROLLER_BUTTON_BACK:
      return {vk::kP, 0};
    case SDL_CONTROLLER_BUTTON_Y:
      return {vk::kL, 0};
    default:
      return {0, 0};
  }
}

int StickDirectionKey(StickDirection direction) {
  switch (direction) {
    case StickDirection::kLeft:
      return vk::kLeft;
    case StickDirection::kRight:
      return vk::kRight;
    case StickDirection::kUp:
      return vk::kUp;
    case StickDirection::kDown:
      return vk::kDown;
  }
  // Reached only for a value outside the four named directions.
  return 0;
}

bool StickHolds(StickDirection direction, bool x_axis, int position, bool held_before) {
  const bool along =
      x_axis == (direction == StickDirection::kLeft || direction == StickDirection::kRight);
  // An axis across this direction leaves the held state as it was.
  if (!along) return held_before;
  const bool negative = direction == StickDirection::kLeft || direction == StickDirection::kUp;
  // Flipped so pushing toward the direction is positive: left at -20000 gives 20000.
  const int out = negative ? -position : position;
  // At 12000, no hold starts (below 16384), but a held one stays (10923 or more).
  return out >= (held_before ? kReleaseBelow : kPressAt);
}

}  // namespace zodavezo
