#include "draw_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include "draw/menu.h"
#include "draw/scene.h"
#include "platform/canvas.h"
#include "scripted/scripted_platform.h"
#include "text/freetype_font.h"
#include "typical_frame.h"

namespace zodavezo::bench {
namespace {

constexpr double kEntryFontSize = 16;  // points, as the menu prints its entries
constexpr int kEntryX = 360;           // pixels
constexpr int kEntryTop = 250;         // pixels
constexpr int kEntryStep = 26;         // pixels from one entry to the next

// Cls of what a frame drew: the canvas clears only the pieces of rows drawn on.
// The drawing before it is left out of the time, read around Cls alone.
void Cls(benchmark::State& state, Font& font, const GameState& game, bool whole_field) {
  Canvas canvas(font);
  ScriptedPlatform platform(kSceneSeed, kSceneClock);
  for (auto _ : state) {
    Draw(game, canvas, platform);
    if (whole_field) {
      for (int y = 0; y < canvas.ScaleHeight(); ++y) canvas.Line(0, y, canvas.ScaleWidth(), y);
    }
    const auto start = std::chrono::steady_clock::now();
    canvas.Cls();
    benchmark::ClobberMemory();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// The whole frame as the game draws it: Draw, Refresh included (the scripted
// platform's Refresh only counts).
void DrawFrame(benchmark::State& state, Font& font, const GameState& game) {
  Canvas canvas(font);
  ScriptedPlatform platform(kSceneSeed, kSceneClock);
  for (auto _ : state) {
    Draw(game, canvas, platform);
    benchmark::DoNotOptimize(canvas.Pixels());
    benchmark::ClobberMemory();
  }
}

// The panel over a typical frame drawn once: merging the same panel again
// gives the same pixels, so every pass does the same work.
void DrawMenuAlone(benchmark::State& state, Font& font) {
  Canvas canvas(font);
  ScriptedPlatform platform(kSceneSeed, kSceneClock);
  const GameState game = TypicalMenuFrame();
  Draw(game, canvas, platform);
  for (auto _ : state) {
    DrawMenu(game, canvas);
    benchmark::DoNotOptimize(canvas.Pixels());
    benchmark::ClobberMemory();
  }
}

void PrintEntries(benchmark::State& state, Font& font) {
  Canvas canvas(font);
  canvas.SetFontSize(kEntryFontSize);
  const GameState game = TypicalMenuFrame();
  for (auto _ : state) {
    int top = kEntryTop;
    for (const std::string& item : game.menuItems) {
      canvas.Line(kEntryX, top, kEntryX, top);
      canvas.Print(item);
      top += kEntryStep;
    }
    benchmark::DoNotOptimize(canvas.Pixels());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterDrawBenchmarks(Font& font) {
  benchmark::RegisterBenchmark("Draw/ClsAfterTypicalFrame", Cls, std::ref(font), TypicalFrame(),
                               false)
      ->UseManualTime();
  benchmark::RegisterBenchmark("Draw/ClsAfterWholeField", Cls, std::ref(font), TypicalFrame(), true)
      ->UseManualTime();
  benchmark::RegisterBenchmark("Draw/TypicalFrame", DrawFrame, std::ref(font), TypicalFrame());
  benchmark::RegisterBenchmark("Draw/TypicalFrameWithMenu", DrawFrame, std::ref(font),
                               TypicalMenuFrame());
  benchmark::RegisterBenchmark("Draw/DrawMenuAlone", DrawMenuAlone, std::ref(font));
  benchmark::RegisterBenchmark("Draw/PrintThreeEntries16pt", PrintEntries, std::ref(font));
}

}  // namespace zodavezo::bench
