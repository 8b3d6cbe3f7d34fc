// zodavezo_play_bench SECONDS OUT_FILE: the game as a player runs it, timed.
//
// It starts exactly as zodavezo does (font, icon, window, Game) and runs the
// same core, over a platform that forwards every call to the real
// SdlPlatform and notes when each frame has been shown. After SECONDS it
// quits as a close request would, and writes OUT_FILE as JSON:
//   {"frames": [t, ...], "peak_rss_kb": N}
// with t the steady clock (CLOCK_MONOTONIC, seconds) as each Refresh
// returned. scripts/play_bench.sh starts it under Xvfb, presses keys, reads
// the process's CPU time and memory from /proc, and reads this file. The
// game itself prints nothing and reads no settings; only this wrapper does.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "draw/icon.h"
#include "platform/canvas.h"
#include "platform/platform.h"
#include "run/game.h"
#include "sdl/sdl_platform.h"
#include "text/freetype_font.h"

namespace {

constexpr int kIconSize = 64;                 // pixels a side, as the game's
constexpr size_t kExpectedFrames = 1u << 16;  // frames noted without regrowing

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Forwards everything to the real platform; notes the time of each frame
// shown, and quits at the first event pump after the deadline.
class RecordingPlatform : public zodavezo::Platform {
 public:
  RecordingPlatform(zodavezo::Platform& real, double deadline) : real_(real), deadline_(deadline) {
    frames_.reserve(kExpectedFrames);
  }

  float ClockSeconds() override { return real_.ClockSeconds(); }
  bool PollKey(int key_code) override { return real_.PollKey(key_code); }
  void Sleep(int32_t ms) override { real_.Sleep(ms); }
  void PumpEvents() override {
    real_.PumpEvents();
    if (SteadySeconds() >= deadline_) QuitNow();
  }
  void WaitStartTimer(int32_t interval_ms) override { real_.WaitStartTimer(interval_ms); }
  float RandomUnit() override { return real_.RandomUnit(); }
  void ReseedRandom() override { real_.ReseedRandom(); }
  uint32_t NewSeed() override { return real_.NewSeed(); }
  void Refresh(const zodavezo::Canvas& canvas) override {
    real_.Refresh(canvas);
    frames_.push_back(SteadySeconds());
  }
  void SetEventHandler(zodavezo::EventHandler* handler) override { real_.SetEventHandler(handler); }

  const std::vector<double>& frames() const { return frames_; }

 private:
  zodavezo::Platform& real_;
  double deadline_;
  std::vector<double> frames_;
};

bool WriteFigures(const std::string& path, const std::vector<double>& frames) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::ofstream out(path);
  out << "{\"peak_rss_kb\": " << usage.ru_maxrss << ", \"frames\": [";
  char number[32];
  for (size_t i = 0; i < frames.size(); ++i) {
    std::snprintf(number, sizeof number, "%.6f", frames[i]);
    out << (i == 0 ? "" : ", ") << number;
  }
  out << "]}\n";
  return static_cast<bool>(out);
}

int Play(double seconds, const std::string& out_path) {
  const double deadline = SteadySeconds() + seconds;
  std::string error;
  std::unique_ptr<zodavezo::Font> font = zodavezo::Font::Open(&error);
  if (font == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  zodavezo::Canvas canvas(*font);
  const std::vector<uint32_t> icon = zodavezo::DrawIcon(canvas, kIconSize);
  std::unique_ptr<zodavezo::SdlPlatform> real =
      zodavezo::SdlPlatform::Open(icon, kIconSize, &error);
  if (real == nullptr) {
    std::fprintf(stderr, "cannot open the window: %s\n", error.c_str());
    return 1;
  }
  RecordingPlatform platform(*real, deadline);
  try {
    zodavezo::Game game(platform, canvas);
    game.StartUp();
    for (;;) game.RunPass();
  } catch (const zodavezo::QuitRequest&) {
  }
  return WriteFigures(out_path, platform.frames()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc == 3 ? std::atof(argv[1]) : 0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: zodavezo_play_bench SECONDS OUT_FILE\n");
    return 2;
  }
  return Play(seconds, argv[2]);
}
