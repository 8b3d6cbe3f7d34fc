// SdlPlatform: the real platform. One window on SDL2 that shows the canvas,
// the keyboard and gamepads as Windows virtual-key codes, the monotonic
// clock, sleeping and the generator seeded from the clock.
//
//   std::string error;
//   std::unique_ptr<SdlPlatform> platform = SdlPlatform::Open(icon, icon_size, &error);
//   if (!platform) { ... "cannot open the window: " + error ... }
//   Game game(*platform, canvas);  // events reach the game from here on
//
// The window opens at 794 x 600 (or a whole multiple, or on the whole screen)
// and can be resized; the field stays centred at the largest size that keeps
// its shape (sdl/field_view.h). F11 and Alt+Enter switch the whole screen on
// and off; the game never sees those keys. The picture goes through the
// window's own surface (shared memory on X11) or, where the video driver has
// none (Wayland), SDL's renderer (sdl/present_path.h). Either keeps the last
// frame shown, and each frame sends to the screen only what changed.
// A gamepad's controls reach the game as the keys they stand for
// (sdl/pad_keys.h), held and pressed alike, except that a press of A made
// while the game was not firing (A chose in the menu) is no Space until
// pressed again.
// A press of the mouse's left button or of a finger on the field is read
// where the field is shown and asked of the handler (KeysForPress); the
// keys it names reach the game as key events, and touch nothing polled.
// No SDL type appears here: the SDL side lives in sdl_platform.cpp.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/seeded_random.h"

namespace zodavezo {

class Gamepads;

// How the window starts.
struct WindowStart {
  bool fullscreen = false;
  // The window's size as a multiple of the field's; 0 lets the system pick
  // (on Windows, the display's scaling rounded to a whole number; else 1).
  // Never more than fits the screen.
  int scale = 0;
};

class SdlPlatform : public Platform {
 public:
  // Opens SDL and the window, titled "Zodavezo", with the given square icon
  // (0x00RRGGBB words, `icon_size` pixels a side; an empty icon sets none).
  // Returns nullptr and sets `error` to the reason when there is no display
  // to open it on.
  static std::unique_ptr<SdlPlatform> Open(const std::vector<uint32_t>& icon, int icon_size,
                                           std::string* error, const WindowStart& start = {});
  // Closes the window and SDL.
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Seconds since this platform was opened: a small number, so the 32-bit
  // float keeps its precision; it never goes back.
  float ClockSeconds() override;
  bool PollKey(int key_code) override;
  void Sleep(int32_t ms) override;
  // Handles the events waiting now, one at a time, so a handler that pumps
  // again (Restart) takes the ones still waiting.
  void PumpEvents() override;
  void WaitStartTimer(int32_t interval_ms) override;
  float RandomUnit() override;
  void ReseedRandom() override;
  // The raw monotonic count (nanoseconds since boot), folded to 32 bits.
  uint32_t NewSeed() override;
  void Refresh(const Canvas& canvas) override;
  void SetEventHandler(EventHandler* handler) override { handler_ = handler; }

 private:
  struct Window;  // the SDL window, behind this header

  // A window event in the game's own terms.
  struct Event {
    // kPadKeyDown: a gamepad pressed the key, or repeats it; the pad's
    // holding it is asked of the pads themselves.
    // kPress: a pointer pressed on the field.
    enum class Kind {
      kNone,
      kKeyDown,
      kKeyUp,
      kPadKeyDown,
      kPress,
      kClose,
      kHidden,
      kExpose,
      kResized
    };
    Kind kind = Kind::kNone;
    int key_code = 0;  // virtual-key code, for key events
    FieldPoint point;  // for a press
  };

  explicit SdlPlatform(std::unique_ptr<Window> window);
  // Takes the next waiting event off SDL's queue without reading new ones,
  // and sets `events` to what it means to the game (none, one, or a pad's
  // few); false when none is left.
  bool NextEvent(std::vector<Event>* events);
  void Deliver(const Event& event);
  // A press at (x, y) in the window's units, as an event: none off the field.
  Event PressAt(double x, double y) const;

  // Virtual-key codes are below this.
  static constexpr int kKeyCodeCount = 256;
  // SDL's scancodes are below this.
  static constexpr int kScancodeCount = 512;

  std::unique_ptr<Window> window_;
  EventHandler* handler_ = nullptr;
  std::chrono::steady_clock::time_point start_;
  SeededRandom random_;
  // What PollKey reports: keys down as of the last event pump, and keys
  // pressed since their previous poll.
  std::array<bool, kKeyCodeCount> key_down_{};
  std::array<bool, kKeyCodeCount> pressed_since_poll_{};
  // The code each key down now was pressed as, so that it is let go as that
  // even if NumLock changed meanwhile; 0 for keys up.
  std::array<int, kScancodeCount> code_of_scancode_{};
  std::unique_ptr<Gamepads> pads_;
  // Whether the game polled Space since the last event pump, and whether it
  // had before the pump now running: it does in every pass of play, and not
  // while the menu is open, the game is paused or between runs. A pad's A
  // is Space and Enter at once, so a press of A made while the game does
  // not fire must not turn into a shot when the game fires again.
  bool space_polled_ = false;
  bool game_fires_ = false;
};

}  // namespace zodavezo
