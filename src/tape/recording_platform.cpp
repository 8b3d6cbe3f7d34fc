/*
 * Wraps the real platform, passing each call through and keeping what it returns (clock readings,
 * poll answers, seeds and events) in the stretch under way. Events reach the game through the
 * EventTap, which notes each one under the innermost pump's index before forwarding it. A
 * StretchEnd guard writes the stretch when the outermost pump or wait returns or unwinds. written_
 * tells the destructor whether anything is left unwritten.
 */
#include "tape/recording_platform.h"

namespace zodavezo {

RecordingPlatform::RecordingPlatform(Platform& real, TapeWriter& tape)
    : real_(real), tape_(tape), random_(0) {
  // The seed the generator starts with counts too: a Restart during the
  // start-up wait draws from it.
  const uint32_t first_seed = real_.NewSeed();
  random_.Seed(first_seed);
  // The header goes out before any stretch, so a reader starts its generator from the same seed as
  // random_.
  tape_.WriteHeader(first_seed);
}

RecordingPlatform::~RecordingPlatform() {
  if (!written_) EndStretch();
}

float RecordingPlatform::ClockSeconds() {
  const float reading = real_.ClockSeconds();
  stretch_.clock.push_back(reading);
  written_ = false;
  last_reading_ = reading;
  return reading;
}

bool RecordingPlatform::PollKey(int key_code) {
  const bool held = real_.PollKey(key_code);
  stretch_.polls.push_back(held);
  written_ = false;
  return held;
}

uint32_t RecordingPlatform::NewSeed() {
  const uint32_t seed = real_.NewSeed();
  stretch_.seeds.push_back(seed);
  written_ = false;
  return seed;
}

void RecordingPlatform::PumpEvents() {
  // StretchEnd is built before the Pump, so it is destroyed after it, when current() already shows
  // the outer pump (-1 at the top).
  const StretchEnd end(*this);
  const PumpNesting::Pump pump(pumps_);
  real_.PumpEvents();
}

void RecordingPlatform::WaitStartTimer(int32_t interval_ms) {
  // This is set before the wait runs, so the record written at its end is marked w. EndStretch
  // then sets the kind back to a pass.
  stretch_.kind = TapeRecord::Kind::kWait;
  const StretchEnd end(*this);
  const PumpNesting::Pump pump(pumps_);
  real_.WaitStartTimer(interval_ms);
}

void RecordingPlatform::SetEventHandler(EventHandler* handler) {
  handler_ = handler;
  // The real platform calls the tap, not the game's handler, so that each event is noted before
  // the game sees it.
  real_.SetEventHandler(handler == nullptr ? nullptr : &tap_);
}

void RecordingPlatform::NoteEvent(int key) {
  // An event that arrives outside every pump is filed under pump 0.
  stretch_.events.push_back(TapeEvent{key, pumps_.current() < 0 ? 0 : pumps_.current()});
  written_ = false;
}

void RecordingPlatform::EndStretch() {
  tape_.WriteRecord(stretch_);
  stretch_.Clear();
  stretch_.kind = TapeRecord::Kind::kPass;
  written_ = true;
  pumps_.NewStretch();
}

void RecordingPlatform::EventTap::OnKeyDown(int key_code) {
  owner_.NoteEvent(key_code);
  if (owner_.handler_ != nullptr) owner_.handler_->OnKeyDown(key_code);
}

void RecordingPlatform::EventTap::OnUnload() {
  owner_.NoteEvent(TapeEvent::kClose);
  if (owner_.handler_ != nullptr) owner_.handler_->OnUnload();
}

void RecordingPlatform::EventTap::OnHidden() {
  owner_.NoteEvent(TapeEvent::kHidden);
  if (owner_.handler_ != nullptr) owner_.handler_->OnHidden();
}

std::vector<int> RecordingPlatform::EventTap::KeysForPress(FieldPoint point) const {
  if (owner_.handler_ == nullptr) return {};
  return owner_.handler_->KeysForPress(point);
}

RecordingPlatform::StretchEnd::~StretchEnd() {
  // The outermost pump ends a pass's stretch, except for the pumps of a
  // Restart during the start-up wait, which the wait's stretch holds.
  if (owner_.pumps_.current() < 0) owner_.EndStretch();
}

}  // namespace zodavezo
