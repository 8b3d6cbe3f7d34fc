// SeededRandom: the game's random numbers, as every platform makes them: a
// std::mt19937 whose 32-bit draws become numbers in [0, 1) on the 2^-24 grid
// (UnitFromRandomBits). Kept in one place so that a recorded run and its
// replay draw the very same numbers from the same seed.
//
//   SeededRandom random(7);
//   float x = random.Unit();
//   random.Seed(platform.NewSeed());
#pragma once

#include <cstdint>
#include <random>

namespace zodavezo {

class SeededRandom {
 public:
  explicit SeededRandom(uint32_t seed) : generator_(seed) {}

  void Seed(uint32_t seed) { generator_.seed(seed); }
  // The next number, in [0, 1), never 1.
  float Unit();

 private:
  std::mt19937 generator_;
};

}  // namespace zodavezo
