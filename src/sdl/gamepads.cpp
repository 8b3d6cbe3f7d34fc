/*
 * Maps SDL game controller events to key presses and releases. Handle opens and closes pads and
 * passes button and left-stick changes to Set, which turns a control into its keys through
 * ControlKeys. holders_ counts, for each key, the controls of all pads holding it: a key goes down
 * with the first of them and up with the last, and the repeat clock starts at that first press.
 * HoldBack takes a control's key out of that count until the control itself is let go.
 */
#include "sdl/gamepads.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

namespace zodavezo {
namespace {

// A held key repeats as a keyboard's does with Windows' usual settings.
constexpr std::chrono::milliseconds kRepeatDelay{500};
constexpr std::chrono::milliseconds kRepeatInterval{33};

// Controls below SDL_CONTROLLER_BUTTON_MAX are buttons; the rest are stick directions, offset from
// it, each with one key and 0 in the second slot, which Set skips and HoldBack never matches.
PadKeys ControlKeys(int control) {
  if (control < SDL_CONTROLLER_BUTTON_MAX) {
    return PadButtonKeys(static_cast<SDL_GameControllerButton>(control));
  }
  return {StickDirectionKey(static_cast<StickDirection>(control - SDL_CONTROLLER_BUTTON_MAX)), 0};
}

}  // namespace

Gamepads::~Gamepads() {
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
}

bool Gamepads::Handle(const SDL_Event& event, Clock::time_point now,
                      std::vector<KeyChange>* changes) {
  // Every controller event counts as handled, even for an unknown pad, an out-of-range button or
  // an axis other than the left stick's; an added device's which is a device index, the others' a
  // joystick instance id.
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which, now, changes);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = Find(event.cbutton.which);
          pad != nullptr && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        Set(*pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, now, changes);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = Find(event.caxis.which); pad != nullptr) {
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
          StickMoved(*pad, true, event.caxis.value, now, changes);
        }
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
          StickMoved(*pad, false, event.caxis.value, now, changes);
        }
      }
      return true;
    default:
      return false;
  }
}

void Gamepads::Repeat(Clock::time_point now, std::vector<KeyChange>* changes) {
  for (int key = 0; key < kKeyCodeCount; ++key) {
    if (holders_[key] == 0 || now < repeat_due_[key]) continue;
    // Held from t = 0 ms: due at 500, then 533; a pump at 600 with 566 due repeats once and sets
    // the next due to max(599, 600) = 600.
    changes->push_back({key, true});
    // Behind by more than an interval (a long frame): one repeat, not a burst.
    repeat_due_[key] = std::max(repeat_due_[key] + kRepeatInterval, now);
  }
}

bool Gamepads::Holds(int key_code) const {
  return key_code >= 0 && key_code < kKeyCodeCount && holders_[key_code] > 0;
}

void Gamepads::HoldBack(int key_code) {
  if (key_code <= 0 || key_code >= kKeyCodeCount) return;
  for (Pad& pad : pads_) {
    for (int control = 0; control < kControlCount; ++control) {
      const auto index = static_cast<size_t>(control);
      const PadKeys keys = ControlKeys(control);
      for (size_t slot = 0; slot < keys.size(); ++slot) {
        const auto bit = static_cast<uint8_t>(1u << slot);
        // Only held controls whose slot carries the key and is not yet held back count, so a
        // second call takes nothing off twice; holders_ drops without a release change, and at 0
        // Repeat stops too.
        if (!pad.held[index] || keys[slot] != key_code || (pad.held_back[index] & bit) != 0) {
          continue;
        }
        pad.held_back[index] |= bit;
        --holders_[static_cast<size_t>(key_code)];
      }
    }
  }
}

Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
  const auto found =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
  return found == pads_.end() ? nullptr : &*found;
}

void Gamepads::Open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) return;  // gone again already, or not a pad after all
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (Find(id) != nullptr) {
    // Announced twice (plugged in before SDL started): opened once is enough.
    SDL_GameControllerClose(controller);
    return;
  }
  pads_.push_back({controller, id, {}, {}});
}

void Gamepads::Close(SDL_JoystickID id, Clock::time_point now, std::vector<KeyChange>* changes) {
  Pad* pad = Find(id);
  if (pad == nullptr) return;
  for (int control = 0; control < kControlCount; ++control) {
    Set(*pad, control, false, now, changes);
  }
  SDL_GameControllerClose(pad->controller);
  // Setting every control to not held first releases whatever this pad held; the erase index is
  // the pointer's offset into pads_.
  pads_.erase(pads_.begin() + (pad - pads_.data()));
}

void Gamepads::Set(Pad& pad, int control, bool held, Clock::time_point now,
                   std::vector<KeyChange>* changes) {
  const auto index = static_cast<size_t>(control);
  bool& was = pad.held[index];
  // A repeated event with the same state changes nothing.
  if (was == held) return;
  was = held;
  const PadKeys keys = ControlKeys(control);
  // Read and cleared on every change: held-back slots were already taken off holders_, so a
  // release must not count them again.
  const uint8_t held_back = std::exchange(pad.held_back[index], 0);
  for (size_t slot = 0; slot < keys.size(); ++slot) {
    const int key = keys[slot];
    if (key <= 0 || key >= kKeyCodeCount || (held_back & (1u << slot)) != 0) continue;
    int& holders = holders_[static_cast<size_t>(key)];
    if (held && holders++ == 0) {
      changes->push_back({key, true});
      repeat_due_[static_cast<size_t>(key)] = now + kRepeatDelay;
    }
    if (!held && --holders == 0) changes->push_back({key, false});
  }
}

void Gamepads::StickMoved(Pad& pad, bool x_axis, int position, Clock::time_point now,
                          std::vector<KeyChange>* changes) {
  for (int direction = 0; direction < kStickDirectionCount; ++direction) {
    const int control = SDL_CONTROLLER_BUTTON_MAX + direction;
    // Each axis event re-evaluates all four directions, giving StickHolds the direction's current
    // state.
    const bool held = StickHolds(static_cast<StickDirection>(direction), x_axis, position,
                                 pad.held[static_cast<size_t>(control)]);
    Set(pad, control, held, now, changes);
  }
}

}  // namespace zodavezo
