// The cost of a pass in the browser beside the floor of clearing the picture
// with memset in the same wasm: one step of the world, drawing the typical
// frame, and presenting it on the page's canvas through SDL's window surface,
// the game's own way there. Prints one line a figure on the page's console:
//
//   bench <name> <median microseconds> <ratio to the floor>
//
// and "bench done" at the end. bench/web/web_bench.cjs reads them.
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/scene.h"
#include "platform/canvas.h"
#include "rules/field.h"
#include "rules/numbers.h"
#include "scripted/scripted_platform.h"
#include "sdl/surface_presenter.h"
#include "text/freetype_font.h"
#include "typical_frame.h"
#include "typical_step.h"
#include "world/movement.h"

namespace {

constexpr int kBatches = 21;    // the median of these is reported
constexpr int kBatchRuns = 20;  // runs timed together: the browser's clock is coarse

// Median microseconds of one call of `run`.
double MedianMicroseconds(const std::function<void()>& run) {
  std::vector<double> batches;
  for (int batch = 0; batch < kBatches; ++batch) {
    const double start = emscripten_get_now();
    for (int i = 0; i < kBatchRuns; ++i) run();
    batches.push_back((emscripten_get_now() - start) * 1000 / kBatchRuns);
  }
  std::nth_element(batches.begin(), batches.begin() + kBatches / 2, batches.end());
  return batches[kBatches / 2];
}

void Report(const char* name, double microseconds, double floor) {
  std::printf("bench %s %.1f %.2f\n", name, microseconds, microseconds / floor);
}

}  // namespace

int main() {
  using namespace zodavezo;
  std::string error;
  std::unique_ptr<Font> font = Font::Open(&error);
  if (font == nullptr || SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("bench failed: %s %s\n", error.c_str(), SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kFieldWidth, kFieldHeight, SDL_WINDOW_SHOWN);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    std::printf("bench failed: %s\n", SDL_GetError());
    return 1;
  }

  std::vector<uint32_t> picture(static_cast<size_t>(kFieldWidth) * kFieldHeight);
  uint8_t fill = 0;
  const double floor = MedianMicroseconds([&] {
    std::memset(picture.data(), ++fill, picture.size() * sizeof(picture[0]));
    // As if the clear were read: it must not be dropped as unused.
    asm volatile("" : : "r"(picture.data()) : "memory");
  });
  Report("floor", floor, floor);

  bench::TypicalStep step;
  const double world = MedianMicroseconds([&] { step.Run(); });
  Report("world-step", world, floor);

  ScriptedPlatform platform(bench::kSceneSeed, bench::kSceneClock);

  Canvas canvas(*font);
  const GameState frame = bench::TypicalFrame();
  const double draw = MedianMicroseconds([&] { Draw(frame, canvas, platform); });
  Report("draw", draw, floor);

  // Two frames a step apart, in turn, so that every present has changes.
  GameState next = frame;
  Movement(next, ToF32(bench::kStepSeconds));
  SurfacePresenter presenter(window);
  bool odd = false;
  const double drawn_and_presented = MedianMicroseconds([&] {
    Draw((odd = !odd) ? next : frame, canvas, platform);
    presenter.Present(canvas);
  });
  Report("present", drawn_and_presented - draw, floor);
  Report("pass", world + drawn_and_presented, floor);
  std::printf("bench done\n");
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
