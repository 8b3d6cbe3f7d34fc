// Platform: the services the game relies on besides its picture: a clock,
// polled keys, sleeping, the event pump, random numbers, quitting and showing
// the canvas. The real form sits on SDL2 (sdl/sdl_platform.h); the
// headless runner and the tests use scripted forms. The game core sees only
// this interface.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/field.h"

namespace zodavezo {

class Canvas;

// Windows virtual-key codes: the game's key events and polled keys use them
// on every platform.
namespace vk {
inline constexpr int kReturn = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kL = 76;
inline constexpr int kP = 80;
}  // namespace vk

// What the window's events are delivered to, inside PumpEvents and during the
// start-up wait.
class EventHandler {
 public:
  virtual ~EventHandler() = default;
  // One key press (auto-repeats included), as a virtual-key code; letters
  // arrive as the capital letter's code whatever the shift state.
  virtual void OnKeyDown(int key_code) = 0;
  // The user asked to close the window.
  virtual void OnUnload() = 0;
  // The window went out of sight (the browser's page hidden by another tab
  // or app, or the screen locked); only the browser build tells of it.
  // Handlers with no use for it ignore it.
  virtual void OnHidden() {}
  // Asks, changing nothing, which key presses a press of the pointer (a
  // mouse click, a finger) at that field pixel stands for: those that
  // choose the menu entry under it, or none. The platform then delivers
  // them through OnKeyDown as it does the keyboard's, so that what is
  // recorded and replayed of a pointer is keys. Handlers with no menu
  // answer none.
  virtual std::vector<int> KeysForPress(FieldPoint /*point*/) const { return {}; }
};

// Thrown by QuitNow. Unwinding from wherever the quit happened is how the
// game "terminates at once" while still letting the window and the display
// connection close cleanly. Only what plays a whole game catches it: the
// play loop (run/pass_loop.h), the headless runner, the benchmarks and the
// fuzzers; the game code in between never does.
struct QuitRequest {};

class Platform {
 public:
  virtual ~Platform() = default;

  // Returns seconds since an arbitrary start as a 32-bit float; the clock
  // never goes back, and only differences and comparisons mean anything.
  virtual float ClockSeconds() = 0;
  // True when the key is down now or was pressed since its previous poll, so
  // a tap between two polls still counts once.
  virtual bool PollKey(int key_code) = 0;
  // Suspends for at least `ms` milliseconds; 0 only yields.
  virtual void Sleep(int32_t ms) = 0;
  // Runs every pending window event through the handler, then returns.
  virtual void PumpEvents() = 0;
  // Handles window events until the start-up timer's interval has passed.
  virtual void WaitStartTimer(int32_t interval_ms) = 0;
  // The next number of a uniform generator, in [0, 1), never 1.
  virtual float RandomUnit() = 0;
  // Reseeds the generator with NewSeed(): every platform does it that way, so
  // a platform that wraps another learns each seed from it, or hands out
  // seeds of its own (a recorded run's, on replay).
  virtual void ReseedRandom() = 0;
  // A seed for the generator's next run: from the clock on the real
  // platform, the script's own in the headless runner.
  virtual uint32_t NewSeed() = 0;
  // Ends the program at once: no further frames or events run.
  [[noreturn]] void QuitNow() { throw QuitRequest{}; }
  // Shows the picture (Refresh): the whole frame at once, never half drawn.
  virtual void Refresh(const Canvas& canvas) = 0;
  // Where events go; nullptr drops them.
  virtual void SetEventHandler(EventHandler* handler) = 0;
};

}  // namespace zodavezo
