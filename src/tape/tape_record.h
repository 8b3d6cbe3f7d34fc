// TapeRecord: the inputs of one stretch of a recorded run, as the tape's
// writer takes them and its reader gives them back. A stretch ends where the
// game's inputs come to a rest: the start-up wait, or a pass's event pump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zodavezo {

// The tape's first line names its format and its version: the version that
// brought the newest item a tape of this program can hold (docs/tape.md).
// The reader takes every version from 1 to this one and refuses a newer one.
//   1  the window's start-up wait and passes: c, k, s, e, x
//   2  the window hidden: h
inline constexpr char kTapeMagic[] = "zodavezo-tape";
inline constexpr int kTapeVersion = 2;

// Limits that keep a hostile tape from costing unbounded memory. A real pass
// holds a few clock readings, four polls and a handful of events.
inline constexpr size_t kMaxTapeLineBytes = 1 << 16;
inline constexpr size_t kMaxReadingsPerRecord = 4096;
inline constexpr size_t kMaxPollsPerRecord = 256;
inline constexpr size_t kMaxSeedsPerRecord = 64;
inline constexpr size_t kMaxEventsPerRecord = 4096;
inline constexpr int kMaxPumpIndex = 4095;

// A window event: a key press, the close request, or the window hidden.
struct TapeEvent {
  static constexpr int kClose = -1;
  static constexpr int kHidden = -2;
  int key = kClose;  // virtual-key code 0-255, kClose or kHidden
  int pump = 0;      // which event pump of the stretch delivered it, 0 first
};

struct TapeRecord {
  enum class Kind { kWait, kPass };  // ends with the start-up wait, or a pass's pump
  Kind kind = Kind::kPass;
  std::vector<float> clock;  // every clock reading, in order
  // Writing: every poll's answer, in order. Reading: the answers in force,
  // of which the pass's polls take the first ones.
  std::vector<bool> polls;
  std::vector<uint32_t> seeds;    // every seed handed out, in order
  std::vector<TapeEvent> events;  // in the order they were delivered

  void Clear() {
    clock.clear();
    polls.clear();
    seeds.clear();
    events.clear();
  }
};

}  // namespace zodavezo
