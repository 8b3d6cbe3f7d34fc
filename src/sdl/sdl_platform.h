// SdlPlatform: the real platform. One fixed 794 x 600 window on SDL2 that
// shows the canvas, the keyboard as Windows virtual-key codes, the monotonic
// clock, sleeping and the generator seeded from the clock.
//
//   std::string error;
//   std::unique_ptr<SdlPlatform> platform = SdlPlatform::Open(icon, icon_size, &error);
//   if (!platform) { ... "cannot open the window: " + error ... }
//   Game game(*platform, canvas);  // events reach the game from here on
//
// The picture goes through the window's own surface (shared memory on X11),
// which keeps the last frame shown, so the window repaints itself from it.
// Each frame copies into it, and sends to the screen, only what changed.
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

class SdlPlatform : public Platform {
 public:
  // Opens SDL and the window, titled "Zodavezo", with the given square icon
  // (0x00RRGGBB words, `icon_size` pixels a side; an empty icon sets none).
  // Returns nullptr and sets `error` to the reason when there is no display
  // to open it on.
  static std::unique_ptr<SdlPlatform> Open(const std::vector<uint32_t>& icon, int icon_size,
                                           std::string* error);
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
    enum class Kind { kNone, kKeyDown, kKeyUp, kClose, kExpose, kResized };
    Kind kind = Kind::kNone;
    int key_code = 0;  // virtual-key code, for key events
  };

  explicit SdlPlatform(std::unique_ptr<Window> window);
  // Takes the next waiting event off SDL's queue without reading new ones;
  // false when none is left.
  bool NextEvent(Event* event);
  void Deliver(const Event& event);

  // Virtual-key codes are below this.
  static constexpr int kKeyCodeCount = 256;

  std::unique_ptr<Window> window_;
  EventHandler* handler_ = nullptr;
  std::chrono::steady_clock::time_point start_;
  SeededRandom random_;
  // What PollKey reports: keys down as of the last event pump, and keys
  // pressed since their previous poll.
  std::array<bool, kKeyCodeCount> key_down_{};
  std::array<bool, kKeyCodeCount> pressed_since_poll_{};
};

}  // namespace zodavezo
