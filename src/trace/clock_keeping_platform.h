// ClockKeepingPlatform: a platform that forwards every call to the one it
// wraps and keeps the last clock reading the game got, which a trace shows
// as each line's clock. It is the one keeper of that reading: the game's
// trace wraps the window (recorded or replaying) in it, and the runner wraps
// a recorder or a replay the same way.
//
//   ClockKeepingPlatform clocked(window);
//   Game game(clocked, canvas);
//   PlayTraced(game, [&] { return clocked.last_reading(); }, trace);
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace zodavezo {

class ClockKeepingPlatform : public Platform {
 public:
  explicit ClockKeepingPlatform(Platform& inner) : inner_(inner) {}

  float ClockSeconds() override {
    const float reading = inner_.ClockSeconds();
    last_reading_ = reading;
    return reading;
  }
  bool PollKey(int key_code) override { return inner_.PollKey(key_code); }
  void Sleep(int32_t ms) override { inner_.Sleep(ms); }
  void PumpEvents() override { inner_.PumpEvents(); }
  void WaitStartTimer(int32_t interval_ms) override { inner_.WaitStartTimer(interval_ms); }
  float RandomUnit() override { return inner_.RandomUnit(); }
  void ReseedRandom() override { inner_.ReseedRandom(); }
  uint32_t NewSeed() override { return inner_.NewSeed(); }
  void Refresh(const Canvas& canvas) override { inner_.Refresh(canvas); }
  void SetEventHandler(EventHandler* handler) override { inner_.SetEventHandler(handler); }

  // The last clock reading the game got (0 before the first).
  double last_reading() const { return last_reading_; }

 private:
  Platform& inner_;
  double last_reading_ = 0;
};

}  // namespace zodavezo
