// Clip: chooses the frames of a run's animated picture (zodavezo-sim --webp)
// from its passes, and times them by the game's clock.
//
// - The picture a pass draws is on screen from the clock of the trace line
//   before it (the start line's for the first pass) to the clock of its own
//   line; a run that quits ends at the clock read when it quit.
// - A clip runs from `from` to `to`, in seconds of the game's clock since the
//   run's time 0, by default the whole run. Time 0 is the clock of the start
//   line, when the start-up wait ends; a replay has read no clock by then
//   (its start line shows 0), so there it is the clock of the first pass.
// - Times are whole milliseconds from the clip's start: each line's time is
//   rounded once (ties to even) and a frame lasts from one such time to the
//   next, so the rounding carries over and the durations add up to the
//   clip's length.
// - A pass becomes a frame once at least kMinFrameMs have gone by since the
//   last frame ended; a shorter pass is merged into the next frame (its time
//   is shown with that frame's picture). The last frame is the picture of the
//   clip's last pass: when less than kMinFrameMs is left after the frame
//   before, it takes that frame's place and adds its time.
//
//   Clip clip(ClipRange{}, *out);
//   clip.Start(start_clock);
//   ... after each pass: clip.AfterPass(line_clock, frame);
//   clip.End(clock_now, frame);
//   if (!clip.Write(path, &error)) ...
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/animation_out.h"
#include "sim/lazy_frame.h"

namespace zodavezo {

// About a screen refresh: passes paced faster than this (the first second
// of a scripted run) merge.
inline constexpr int64_t kMinFrameMs = 16;

struct ClipRange {
  double from = 0;  // seconds since the start line
  double to = std::numeric_limits<double>::infinity();
};

class Clip {
 public:
  Clip(const ClipRange& range, AnimationOut& out) : range_(range), out_(out) {}

  // The run's time 0 (above).
  void Start(double clock);
  // After a pass: the clock of its line, and the drawer holding its picture
  // (drawn only when the pass becomes a frame).
  void AfterPass(double clock, LazyFrame& frame);
  // The run has ended: the clock then, and its last picture.
  void End(double clock, LazyFrame& frame);
  // Writes the animation; false, with `error` set, when it holds no frame or
  // cannot be written.
  bool Write(const std::string& path, std::string* error);

 private:
  // The clip's time, in whole ms, at the end of a pass whose line reads
  // `clock`.
  int64_t ClipMs(double clock) const;
  void Choose(int64_t end_ms, LazyFrame& frame);
  void Last(int64_t end_ms, LazyFrame& frame);
  void Hold(LazyFrame& frame);
  void Flush();

  ClipRange range_;
  AnimationOut& out_;
  double start_clock_ = 0;
  bool started_ = false;
  bool ended_ = false;         // the clip's last pass has been seen
  double last_seconds_ = 0;    // the run's time at its last line, for the message of an empty clip
  int64_t chosen_end_ms_ = 0;  // where the last chosen frame ends
  // The last chosen frame is held back until the next one, so that the
  // clip's last picture can still take its place.
  std::vector<uint32_t> held_;
  int64_t held_ms_ = 0;
  bool holding_ = false;
  int frames_ = 0;
  bool failed_ = false;
};

}  // namespace zodavezo
