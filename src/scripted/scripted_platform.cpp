/*
 * Plays the platform's part from a script: a clock that moves only when the game sleeps or waits
 * for its start timer, key states set by Hold, Release and Tap and read by PollKey, and a queue of
 * key and close events handed to the registered handler on each pump.
 */
#include "scripted/scripted_platform.h"

#include "rules/numbers.h"

namespace zodavezo {

ScriptedPlatform::ScriptedPlatform(uint32_t seed, double clock_seconds)
    : seed_(seed), random_(seed), clock_(clock_seconds) {}

float ScriptedPlatform::ClockSeconds() { return ToF32(clock_); }

bool ScriptedPlatform::PollKey(int key_code) {
  // A press since the last poll reads true once even if the key was released before this poll;
  // erasing it leaves later polls with the held state alone.
  const bool pressed = pressed_since_poll_.erase(key_code) > 0;
  return pressed || down_.count(key_code) > 0;
}

// Each sleep adds its length plus work_ seconds: 2 ms with work_ at 0.01 moves the clock 0.012 s.
void ScriptedPlatform::Sleep(int32_t ms) { clock_ = clock_ + (ms / 1000.0 + work_); }

void ScriptedPlatform::PumpEvents() {
  // Events are taken one at a time, so a handler that pumps again (Restart)
  // handles the ones still queued.
  while (!events_.empty()) {
    const int event = events_.front();
    events_.pop_front();
    // With no handler the event is dropped, not kept for later.
    if (handler_ == nullptr) continue;
    if (event == kCloseEvent) {
      handler_->OnUnload();
    } else {
      handler_->OnKeyDown(event);
    }
  }
}

void ScriptedPlatform::WaitStartTimer(int32_t interval_ms) {
  PumpEvents();
  clock_ = clock_ + interval_ms / 1000.0;
}

float ScriptedPlatform::RandomUnit() {
  ++randoms_drawn_;
  return random_.Unit();
}

void ScriptedPlatform::ReseedRandom() { random_.Seed(NewSeed()); }

void ScriptedPlatform::Refresh(const Canvas&) { ++refresh_count_; }

void ScriptedPlatform::Hold(int key_code) {
  down_.insert(key_code);
  // Also marked pressed, so a key held and released before the next poll still registers once.
  pressed_since_poll_.insert(key_code);
}

void ScriptedPlatform::Release(int key_code) { down_.erase(key_code); }

void ScriptedPlatform::Tap(int key_code) { pressed_since_poll_.insert(key_code); }

void ScriptedPlatform::QueueKey(int key_code) { events_.push_back(key_code); }

void ScriptedPlatform::QueueClose() { events_.push_back(kCloseEvent); }

}  // namespace zodavezo
