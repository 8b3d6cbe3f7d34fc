// zodavezo-fuzz-seed SCRIPT OUT: turns a zodavezo-sim script into an input of
// the play fuzzer (play_steps.h) that plays the same run, to seed its corpus
// with the project's scenarios. Snapshots become draw steps; frames counts
// are split into steps of at most 1024 passes; clock and work are rounded to
// the input's units (a millisecond, a tenth of a millisecond).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "play_steps.h"
#include "sim/script.h"

namespace zodavezo {
namespace {

// Rounds to the nearest millisecond and clamps at UINT32_MAX, so a clock too large for the input's
// field saturates rather than wrapping; 2.0004 s gives 2000.
uint32_t ClockMs(double seconds) {
  const double ms = std::nearbyint(seconds * 1000);
  return ms >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

// Same rounding, in units of kWorkUnit seconds, clamped at UINT16_MAX.
uint16_t WorkUnits(double seconds) {
  const double units = std::nearbyint(seconds / kWorkUnit);
  return units >= UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(units);
}

// One step per listed key, in the command's order, all of the given kind; a command listing no
// keys adds none.
void AddKeys(PlayInput& input, StepKind kind, const Command& command) {
  for (int key : command.keys) input.steps.push_back({.kind = kind, .key = key});
}

// Splits a frames count into steps of at most kMaxFramesPerStep, so with a limit of 1024 a count
// of 2500 becomes 1024, 1024 and 452; zero or a negative count adds no step.
void AddFrames(PlayInput& input, int64_t count) {
  while (count > 0) {
    const int frames = count > kMaxFramesPerStep ? kMaxFramesPerStep : static_cast<int>(count);
    input.steps.push_back({.kind = StepKind::kFrames, .frames = frames});
    count -= frames;
  }
}

PlayInput FromScript(const Script& script) {
  PlayInput input;
  // Seed and clock are copied once; each command then appends its steps after those of the one
  // before.
  input.seed = script.seed;
  input.clock_ms = ClockMs(script.clock);
  for (const Command& command : script.commands) {
    switch (command.kind) {
      case CommandKind::kWork:
        input.steps.push_back({.kind = StepKind::kWork, .work = WorkUnits(command.seconds)});
        break;
      case CommandKind::kHold:
        AddKeys(input, StepKind::kHold, command);
        break;
      case CommandKind::kRelease:
        AddKeys(input, StepKind::kRelease, command);
        break;
      case CommandKind::kTap:
        AddKeys(input, StepKind::kTap, command);
        break;
      case CommandKind::kPress:
        AddKeys(input, StepKind::kPress, command);
        break;
      case CommandKind::kClose:
        input.steps.push_back({.kind = StepKind::kClose});
        break;
      case CommandKind::kFrames:
        AddFrames(input, command.count);
        break;
      case CommandKind::kSnapshot:
        input.steps.push_back({.kind = StepKind::kDraw});
        break;
    }
  }
  return input;
}

int Main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zodavezo-fuzz-seed SCRIPT OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ParsedScript parsed = ParseScript(text);
  // A file that did not open leaves the stream neither good nor at its end, and is refused here
  // with status 2.
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "zodavezo-fuzz-seed: cannot read %s\n", argv[1]);
    return 2;
  }
  // Every parse error is printed as PATH:LINE: message before the run gives up, not only the
  // first.
  for (const ScriptError& error : parsed.errors) {
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], error.line, error.message.c_str());
  }
  if (!parsed.errors.empty()) return 2;
  const std::vector<uint8_t> bytes = EncodePlay(FromScript(parsed.script));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a failed write shows in the stream's state checked below.
  out.close();
  if (!out) {
    std::fprintf(stderr, "zodavezo-fuzz-seed: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace zodavezo

int main(int argc, char** argv) { return zodavezo::Main(argc, argv); }
