// zodavezo_bench: every benchmark that needs no display, beside the memset
// floor of the same run. scripts/bench.sh runs it with repetitions and
// prints the table; it can also be run by hand with Google Benchmark's flags.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "draw_bench.h"
#include "floor.h"
#include "sdl_renderer_bench.h"
#include "sim_bench.h"
#include "text/freetype_font.h"
#include "world_bench.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string error;
  const std::unique_ptr<zodavezo::Font> font = zodavezo::Font::Open(&error);
  if (font == nullptr) {
    std::fprintf(stderr, "zodavezo_bench: %s\n", error.c_str());
    return 1;
  }
  zodavezo::bench::RegisterFloor();
  zodavezo::bench::RegisterDrawBenchmarks(*font);
  zodavezo::bench::RegisterSdlRendererBenchmarks();
  zodavezo::bench::RegisterWorldBenchmarks();
  zodavezo::bench::RegisterSimBenchmarks(ZODAVEZO_SIM_BINARY);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
