// PlaySteps: the play fuzzer's input, a headless run in a compact byte form
// that a fuzzer's mutations keep meaningful: any bytes decode to some run.
//
//   bytes 0-3   the random generator's seed, little-endian (default 1)
//   bytes 4-7   the virtual clock at start, in milliseconds (default 1000 s)
//   then steps, each a kind byte (taken modulo the number of kinds) and its
//   operands:
//     hold / release / tap   1 byte: polled key, modulo 4 (left right up space)
//     press                  1 byte: any virtual-key code 0-255
//     close                  none: the window's close request
//     work                   2 bytes LE: seconds a pass's work takes, in
//                            tenths of a millisecond (0 to 6.5535 s)
//     frames                 2 bytes LE: 1 + (value modulo 1024) passes
//     draw                   none: draw the picture of the last pass now
//   A step whose operands are cut off by the end of the input is dropped,
//   and an input shorter than the header is a default run with no steps.
//
// The first frames step starts the game, as the headless runner's first
// `frames` does.
//
//   PlayInput input = DecodePlay(data, size);
//   std::vector<uint8_t> bytes = EncodePlay(input);  // the same steps again
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zodavezo {

enum class StepKind : uint8_t { kHold, kRelease, kTap, kPress, kClose, kWork, kFrames, kDraw };
inline constexpr int kStepKinds = 8;

inline constexpr double kWorkUnit = 0.0001;  // seconds: one step of the work operand
inline constexpr int kMaxFramesPerStep = 1024;

struct Step {
  StepKind kind = StepKind::kClose;
  int key = 0;        // kHold, kRelease, kTap, kPress: a virtual-key code
  uint16_t work = 0;  // kWork: in units of kWorkUnit
  int frames = 0;     // kFrames: 1 to kMaxFramesPerStep
};

struct PlayInput {
  uint32_t seed = 1;
  uint32_t clock_ms = 1000000;  // the virtual clock at start, milliseconds
  std::vector<Step> steps;
};

// The polled keys, in the order their operand numbers them.
int PolledKeyCode(uint8_t operand);

PlayInput DecodePlay(const uint8_t* data, size_t size);
// The bytes DecodePlay reads back as `input`. Polled keys must be among the
// four polled ones and frames within 1 to kMaxFramesPerStep.
std::vector<uint8_t> EncodePlay(const PlayInput& input);

}  // namespace zodavezo
