#include "world_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "rules/numbers.h"
#include "typical_step.h"
#include "world/fudge_angle.h"

namespace zodavezo::bench {
namespace {

constexpr int kDirections = 360;

// One step from the same field every time, turning, thrusting and firing:
// copying the field back in (no allocation once it has grown) is counted.
void WorldStep(benchmark::State& state) {
  TypicalStep step;
  for (auto _ : state) {
    step.Run();
    benchmark::DoNotOptimize(step.game().spheres.data());
    benchmark::ClobberMemory();
  }
}

// One call, averaged over directions all round the circle.
void FudgeAngleCall(benchmark::State& state) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (int i = 0; i < kDirections; ++i) {
    const double angle = (i + 0.37) * 2 * kPi / kDirections;
    xs.push_back(std::cos(angle) * 200);
    ys.push_back(std::sin(angle) * 200);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FudgeAngle(xs[i], ys[i]));
    i = (i + 1) % xs.size();
  }
}

}  // namespace

void RegisterWorldBenchmarks() {
  benchmark::RegisterBenchmark("World/Step16Rocks25Shots", WorldStep);
  benchmark::RegisterBenchmark("World/FudgeAngle", FudgeAngleCall);
}

}  // namespace zodavezo::bench
