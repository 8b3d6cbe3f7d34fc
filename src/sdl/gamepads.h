// The gamepads plugged in, through SDL's game controller API, as the keys
// their controls stand for (sdl/pad_keys.h). Pads come and go during play;
// a pad unplugged lets go of whatever it held. A key a pad holds repeats as
// a held keyboard key does.
//
//   std::vector<Gamepads::KeyChange> changes;
//   if (pads.Handle(sdl_event, now, &changes)) { deliver each change }
//   pads.Repeat(now, &changes);   // once a pump, for the keys held
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "sdl/pad_keys.h"

namespace zodavezo {

class Gamepads {
 public:
  using Clock = std::chrono::steady_clock;
  // A key pressed (again, when repeating) or let go by the pads.
  struct KeyChange {
    int key_code = 0;
    bool down = false;
  };

  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Handles a game controller event: opens a pad plugged in, closes one
  // unplugged, and appends the keys pressed or let go. False for any other
  // event.
  bool Handle(const SDL_Event& event, Clock::time_point now, std::vector<KeyChange>* changes);
  // Appends a press for every key a pad has held long enough to repeat.
  void Repeat(Clock::time_point now, std::vector<KeyChange>* changes);
  // Whether some pad holds the key down.
  bool Holds(int key_code) const;
  // Every control holding the key now stops holding it (nor repeats it)
  // until let go; what else it stands for it still holds.
  void HoldBack(int key_code);

 private:
  // Every control a pad can hold a key with: its buttons, then the stick's
  // four directions.
  static constexpr int kControlCount = SDL_CONTROLLER_BUTTON_MAX + kStickDirectionCount;
  static constexpr int kKeyCodeCount = 256;

  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::array<bool, kControlCount> held{};
    // Per control, which of its keys (bit 0 the first, bit 1 the second) it
    // holds back until let go.
    std::array<uint8_t, kControlCount> held_back{};
  };

  Pad* Find(SDL_JoystickID id);
  void Open(int device_index);
  void Close(SDL_JoystickID id, Clock::time_point now, std::vector<KeyChange>* changes);
  // Sets whether a pad's control holds its keys, appending the changes.
  void Set(Pad& pad, int control, bool held, Clock::time_point now,
           std::vector<KeyChange>* changes);
  void StickMoved(Pad& pad, bool x_axis, int position, Clock::time_point now,
                  std::vector<KeyChange>* changes);

  std::vector<Pad> pads_;
  // How many controls of all pads hold each key, and when it repeats next.
  std::array<int, kKeyCodeCount> holders_{};
  std::array<Clock::time_point, kKeyCodeCount> repeat_due_{};
};

}  // namespace zodavezo
