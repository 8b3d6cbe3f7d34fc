#include "tape/replaying_platform.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tape/tape_error.h"

namespace zodavezo {
namespace {

// The longest the window goes without a look at its events while the
// replay waits, so that Escape is answered at once.
constexpr double kWindowSliceSeconds = 0.05;

std::string KindName(TapeRecord::Kind kind) {
  return kind == TapeRecord::Kind::kWait ? "the start-up wait" : "a pass's event pump";
}

}  // namespace

ReplayingPlatform::ReplayingPlatform(TapeReader& tape, Platform* window)
    : tape_(tape),
      window_(window),
      stop_keys_(window != nullptr ? *window : *this),
      random_(tape.first_seed()) {
  if (window_ != nullptr) window_->SetEventHandler(&stop_keys_);
  has_next_ = tape_.Next(&next_);
  next_line_ = tape_.line();
  if (!tape_.error().empty()) throw TapeError(tape_.error());
  Advance();
}

ReplayingPlatform::~ReplayingPlatform() {
  if (window_ != nullptr) window_->SetEventHandler(nullptr);
}

void ReplayingPlatform::Advance() {
  has_current_ = has_next_;
  current_line_ = next_line_;
  if (has_next_) std::swap(current_, next_);
  readings_used_ = 0;
  polls_used_ = 0;
  seeds_used_ = 0;
  delivered_.assign(current_.events.size(), false);
  pumps_.NewStretch();
  if (!has_current_) return;
  has_next_ = tape_.Next(&next_);
  next_line_ = tape_.line();
  if (!tape_.error().empty()) throw TapeError(tape_.error());
}

const TapeRecord& ReplayingPlatform::Current() {
  if (!has_current_) QuitNow();
  return current_;
}

void ReplayingPlatform::OutOfInput(const std::string& what) {
  // A recording that stopped between two event pumps leaves its last
  // stretch short: the replay ends there, as the recorded run did.
  if (!has_next_) QuitNow();
  Mismatch("the game asks for more " + what +
           " than this line holds: the tape does not fit this game (recorded by another "
           "version, or altered)");
}

void ReplayingPlatform::Mismatch(const std::string& message) const {
  throw TapeError(std::to_string(current_line_) + ": " + message);
}

float ReplayingPlatform::ClockSeconds() {
  const TapeRecord& record = Current();
  if (readings_used_ >= record.clock.size()) OutOfInput("clock readings");
  const float reading = record.clock[readings_used_++];
  if (window_ != nullptr) {
    if (!paced_) {
      paced_ = true;
      pace_origin_ = window_->ClockSeconds();
      first_reading_ = reading;
    }
    reading_due_ = pace_origin_ + (reading - first_reading_);
  }
  return reading;
}

bool ReplayingPlatform::PollKey(int) {
  const TapeRecord& record = Current();
  if (polls_used_ >= record.polls.size()) OutOfInput("key polls");
  return record.polls[polls_used_++];
}

uint32_t ReplayingPlatform::NewSeed() {
  const TapeRecord& record = Current();
  if (seeds_used_ >= record.seeds.size()) OutOfInput("seeds");
  return record.seeds[seeds_used_++];
}

void ReplayingPlatform::Sleep(int32_t ms) {
  if (window_ == nullptr) return;
  // As long after the tape's first reading as the recorded run slept after
  // its last one: a replay that falls behind catches up, one ahead waits.
  if (paced_) WaitWindowUntil(reading_due_ + ms / 1000.0);
}

void ReplayingPlatform::WaitWindowUntil(double due) {
  for (;;) {
    window_->PumpEvents();
    const double now = window_->ClockSeconds();
    const double left = due - now;
    if (!(left > 0)) {
      // Behind the recorded pace the replay catches up without waiting, but
      // still hands the window a moment every slice: a browser shows frames
      // and delivers Escape only while the game sleeps.
      if (!(now - last_sleep_ < kWindowSliceSeconds)) {
        window_->Sleep(0);
        last_sleep_ = now;
      }
      return;
    }
    window_->Sleep(static_cast<int32_t>(std::ceil(std::min(left, kWindowSliceSeconds) * 1000)));
    last_sleep_ = now;
  }
}

void ReplayingPlatform::Refresh(const Canvas& canvas) {
  if (window_ != nullptr) window_->Refresh(canvas);
}

void ReplayingPlatform::PumpEvents() {
  Current();
  const PumpNesting::Pump pump(pumps_);
  Deliver(pump.index());
  if (pump.outermost()) EndStretch(TapeRecord::Kind::kPass);
}

void ReplayingPlatform::WaitStartTimer(int32_t interval_ms) {
  Current();
  if (window_ != nullptr) {
    WaitWindowUntil(double{window_->ClockSeconds()} + interval_ms / 1000.0);
  }
  const PumpNesting::Pump pump(pumps_);
  Deliver(pump.index());
  EndStretch(TapeRecord::Kind::kWait);
}

void ReplayingPlatform::Deliver(int pump) {
  // Indexes, not iterators: a handler may pump again (Restart), which
  // delivers that pump's events in between.
  for (size_t i = 0; i < current_.events.size(); ++i) {
    if (delivered_[i] || current_.events[i].pump != pump) continue;
    delivered_[i] = true;
    if (handler_ == nullptr) continue;
    if (current_.events[i].key == TapeEvent::kClose) {
      handler_->OnUnload();
    } else if (current_.events[i].key == TapeEvent::kHidden) {
      handler_->OnHidden();
    } else {
      handler_->OnKeyDown(current_.events[i].key);
    }
  }
}

void ReplayingPlatform::EndStretch(TapeRecord::Kind kind) {
  if (current_.kind != kind) {
    Mismatch("this line is the record of " + KindName(current_.kind) + ", but " + KindName(kind) +
             " ends here in the game");
  }
  const bool all_delivered =
      std::all_of(delivered_.begin(), delivered_.end(), [](bool done) { return done; });
  if (readings_used_ != current_.clock.size() || seeds_used_ != current_.seeds.size() ||
      !all_delivered) {
    Mismatch(
        "the game took fewer of this line's inputs (clock readings, seeds or events) "
        "than the tape holds: the tape does not fit this game");
  }
  Advance();
}

void ReplayingPlatform::StopKeys::OnKeyDown(int key_code) {
  if (key_code == vk::kEscape) window_.QuitNow();
}

}  // namespace zodavezo
