/*
 * Times one memset clear of a field-sized picture of 4-byte pixels per iteration and reports its
 * byte rate, under the name the report matches.
 */
#include "floor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "rules/field.h"

namespace zodavezo::bench {
namespace {

constexpr size_t kPictureBytes = size_t{kFieldWidth} * kFieldHeight * 4;

void MemsetClear(benchmark::State& state) {
  std::vector<uint8_t> picture(kPictureBytes, 1);
  for (auto _ : state) {
    std::memset(picture.data(), 0, picture.size());
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  // Each iteration clears kPictureBytes, so this product gives Google Benchmark its
  // bytes-per-second figure.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPictureBytes));
}

}  // namespace

void RegisterFloor() { benchmark::RegisterBenchmark(kFloorName, MemsetClear); }

}  // namespace zodavezo::bench
