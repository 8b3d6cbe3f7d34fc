#include "sim/clip.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "rules/field.h"
#include "rules/number_text.h"
#include "rules/numbers.h"

namespace zodavezo {
namespace {

constexpr double kMsPerSecond = 1000;
// Far past what a WebP can time (the writer refuses that), yet a whole
// number of ms that fits 64 bits.
constexpr double kLongestMs = 1e15;

}  // namespace

void Clip::Start(double clock) {
  start_clock_ = clock;
  started_ = true;
}

int64_t Clip::ClipMs(double clock) const {
  const double seconds = std::min(clock - start_clock_, range_.to) - range_.from;
  // Clamped to whole numbers first, so rounding (ties to even) cannot leave
  // the range.
  return RoundToInt(std::clamp(seconds * kMsPerSecond, 0.0, kLongestMs));
}

void Clip::AfterPass(double clock, LazyFrame& frame) {
  if (!started_ || ended_) return;
  const double seconds = clock - start_clock_;
  last_seconds_ = seconds;
  // A pass that ends by the clip's start is not in it.
  if (!(seconds > range_.from)) return;
  const int64_t end_ms = ClipMs(clock);
  if (seconds >= range_.to) {
    Last(end_ms, frame);
  } else if (end_ms - chosen_end_ms_ >= kMinFrameMs) {
    Choose(end_ms, frame);
  }
}

void Clip::End(double clock, LazyFrame& frame) {
  if (!started_ || ended_) return;
  const double seconds = clock - start_clock_;
  last_seconds_ = seconds;
  if (!(seconds > range_.from)) {
    ended_ = true;
    return;
  }
  Last(ClipMs(clock), frame);
}

void Clip::Choose(int64_t end_ms, LazyFrame& frame) {
  Flush();
  Hold(frame);
  held_ms_ = end_ms - chosen_end_ms_;
  chosen_end_ms_ = end_ms;
}

void Clip::Last(int64_t end_ms, LazyFrame& frame) {
  ended_ = true;
  const int64_t left_ms = end_ms - chosen_end_ms_;
  if (holding_ && left_ms < kMinFrameMs) {
    Hold(frame);
    held_ms_ += left_ms;
    chosen_end_ms_ = end_ms;
  } else if (left_ms > 0) {
    Choose(end_ms, frame);
  }
  Flush();
}

void Clip::Hold(LazyFrame& frame) {
  const uint32_t* pixels = frame.Picture().Pixels();
  held_.assign(pixels, pixels + static_cast<size_t>(kFieldWidth) * kFieldHeight);
  holding_ = true;
}

void Clip::Flush() {
  if (!holding_) return;
  holding_ = false;
  if (failed_) return;
  // The writer refuses what it cannot time, with its own message.
  const int duration_ms = static_cast<int>(std::min<int64_t>(held_ms_, INT_MAX));
  if (!out_.AddFrame(held_.data(), duration_ms)) failed_ = true;
  ++frames_;
}

bool Clip::Write(const std::string& path, std::string* error) {
  if (frames_ == 0 && !failed_) {
    char ends[kShortestDecimalChars];
    const std::string_view ends_text(ends, WriteShortest(ends, last_seconds_) - ends);
    *error = "cannot write the animation to " + path + ": the clip holds no frame (the run " +
             "ends " + std::string(ends_text) + " s into its clock)";
    return false;
  }
  return out_.Write(path, error);
}

}  // namespace zodavezo
