// ScriptedPlatform: the platform of the headless runner and of the tests. A
// virtual clock that only sleeping moves, polled keys set by hand, a queue of
// key and close events, and the generator seeded with the script's seed.
//
//   ScriptedPlatform platform(/*seed=*/7, /*clock=*/1000);
//   platform.Hold(vk::kSpace);
//   platform.QueueKey(vk::kEscape);
//   ... game.RunPass();  // the pump handles Escape
#pragma once

#include <cstdint>
#include <deque>
#include <set>

#include "platform/platform.h"
#include "platform/seeded_random.h"

namespace zodavezo {

class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform(uint32_t seed, double clock_seconds);

  // Platform
  float ClockSeconds() override;
  bool PollKey(int key_code) override;
  void Sleep(int32_t ms) override;
  void PumpEvents() override;
  void WaitStartTimer(int32_t interval_ms) override;
  float RandomUnit() override;
  void ReseedRandom() override;
  uint32_t NewSeed() override { return seed_; }
  void Refresh(const Canvas& canvas) override;
  void SetEventHandler(EventHandler* handler) override { handler_ = handler; }

  // The virtual clock, 64-bit, and the seconds one pass's work takes.
  double clock() const { return clock_; }
  void set_clock(double seconds) { clock_ = seconds; }
  void set_work(double seconds) { work_ = seconds; }
  // Polled keys: down from now on, up from now on, or pressed and released
  // before the next poll (seen by that poll once).
  void Hold(int key_code);
  void Release(int key_code);
  void Tap(int key_code);
  // Events, handled in order at the next pump.
  void QueueKey(int key_code);
  void QueueClose();

  int refresh_count() const { return refresh_count_; }
  int64_t randoms_drawn() const { return randoms_drawn_; }

 private:
  static constexpr int kCloseEvent = -1;

  uint32_t seed_;
  SeededRandom random_;
  double clock_;
  double work_ = 0.005;  // seconds
  std::set<int> down_;
  std::set<int> pressed_since_poll_;
  std::deque<int> events_;
  EventHandler* handler_ = nullptr;
  int refresh_count_ = 0;
  int64_t randoms_drawn_ = 0;
};

}  // namespace zodavezo
