/*
 * Tests the sphere pool: NewSphere reuses the lowest free entry and doubles the pool only when
 * every entry is taken. For each argument left at -1, NewSphere draws a random number in the order
 * x, y, direction, speed, size. Reset puts the ship in the middle with full gauges and rebuilds
 * the pool with 6 to 16 rocks. The fixtures come from the scripted platform and WorldTestPlatform,
 * which hands out queued random numbers and counts every draw.
 */
#include "world/pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rules/numbers.h"
#include "rules/trig.h"
#include "scripted/scripted_platform.h"
#include "world/world_test_platform.h"

namespace zodavezo {
namespace {

// Scans the whole vector, not just entries up to sphereTop.
int CountActive(const GameState& game) {
  int count = 0;
  for (const Sphere& s : game.spheres) count += s.active ? 1 : 0;
  return count;
}

// Reset has already filled the lowest entries with at least six rocks, so entries 2 and 4 are live
// until this test frees them.
TEST(Pool, ReusesLowestFreeEntry) {
  ScriptedPlatform platform(1, 1000);
  GameState game;
  Reset(game, platform);
  game.spheres[2].active = false;
  game.spheres[4].active = false;
  NewSphere(game, platform, kRock);
  EXPECT_TRUE(game.spheres[2].active);
  EXPECT_FALSE(game.spheres[4].active);
}

// Every argument is given, so no random number is drawn. The pool starts with one entry, and each
// call that finds no free entry doubles it: the 3rd sphere finds entries 0 and 1 taken, so
// sphereTop goes from 1 to 3.
TEST(Pool, DoublesOnlyWhenFullKeepingEntries) {
  WorldTestPlatform platform;
  GameState game;
  std::vector<int> tops;
  for (int n = 1; n <= 17; ++n) {
    NewSphere(game, platform, kRock, static_cast<float>(n), 1, 0, 0, 13);
    tops.push_back(game.sphereTop);
  }
  // sphereTop after each of the 17 calls: 1, 2, 4, 8, 16 and then 32 entries.
  const std::vector<int> expected = {0, 1, 3, 3, 7, 7, 7, 7, 15, 15, 15, 15, 15, 15, 15, 15, 31};
  EXPECT_EQ(tops, expected);
  ASSERT_EQ(game.spheres.size(), 32u);
  // Growth keeps each earlier entry where it was; the new entries stay free and zeroed.
  for (int i = 0; i < 17; ++i) EXPECT_EQ(game.spheres[i].x, i + 1) << "entry " << i;
  for (int i = 17; i <= 31; ++i) {
    EXPECT_FALSE(game.spheres[i].active);
    EXPECT_EQ(game.spheres[i].x, 0);
    EXPECT_EQ(game.spheres[i].size, 0);
  }
  EXPECT_EQ(platform.draws(), 0);
}

// Reset touches only the ship and the two gauges; the shot timer, flags and menu index are kept.
TEST(Pool, ResetSetsShipAndGaugesAndLeavesFlags) {
  WorldTestPlatform platform;
  GameState game;
  game.ship = Ship{10, 20, 3, 4, 2.5};
  game.fuel = 1;
  game.gunEnergy = 2;
  game.nextShotTime = 1234;
  game.running = game.paused = game.inMenu = game.aimLine = game.thrusting = true;
  game.menuIndex = 2;
  Reset(game, platform);
  EXPECT_EQ(game.ship.x, 397);
  EXPECT_EQ(game.ship.y, 300);
  EXPECT_EQ(game.ship.vx, 0);
  EXPECT_EQ(game.ship.vy, 0);
  EXPECT_EQ(game.ship.angle, 0);
  EXPECT_EQ(game.fuel, 100);
  EXPECT_EQ(game.gunEnergy, 100);
  EXPECT_EQ(game.nextShotTime, 1234);
  EXPECT_TRUE(game.running && game.paused && game.inMenu && game.aimLine && game.thrusting);
  EXPECT_EQ(game.menuIndex, 2);
}

// Over many seeds, from a pool grown large by an earlier run: 6 to 16 rocks
// in the lowest entries, the pool sized by doubling from one entry, and five
// random numbers per rock after the one for the count.
TEST(Pool, ResetMakesSixToSixteenRocks) {
  // The 64-entry pool with entry 40 live checks that Reset throws away the old pool rather than
  // reusing it.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ScriptedPlatform platform(seed, 1000);
    GameState game;
    game.spheres.assign(64, Sphere{});
    game.sphereTop = 63;
    game.spheres[40].active = true;
    Reset(game, platform);
    const int rocks = CountActive(game);
    ASSERT_GE(rocks, 6) << "seed " << seed;
    ASSERT_LE(rocks, 16) << "seed " << seed;
    // Doubling from one entry gives 8 entries for up to 8 rocks and 16 for 9 to 16.
    EXPECT_EQ(game.sphereTop, rocks <= 8 ? 7 : 15) << "seed " << seed;
    EXPECT_EQ(game.spheres.size(), static_cast<size_t>(game.sphereTop) + 1);
    EXPECT_EQ(platform.randoms_drawn(), 1 + 5 * rocks) << "seed " << seed;
    for (int i = 0; i < rocks; ++i) {
      const Sphere& s = game.spheres[i];
      EXPECT_TRUE(s.active && s.sType == kRock && s.life == 0);
      EXPECT_TRUE(s.size >= 13 && s.size <= 18) << s.size;
      EXPECT_TRUE(s.x >= 0 && s.x < 794 && s.y >= 0 && s.y < 600);
      EXPECT_LT(std::sqrt(double{s.vx} * s.vx + double{s.vy} * s.vy), 70.001);
    }
  }
}

// The count n = RandomUnit * 10 + 5, rounded ties to even, makes n + 1 rocks.
TEST(Pool, ResetRockCountRoundsTiesToEven) {
  struct Case {
    float first_random;
    int rocks;
    int top;
  };
  // The largest float below 1 gives 14.99999... + 5, which rounds to 15 and makes 16 rocks, the
  // upper bound.
  const Case cases[] = {
      {0.0f, 6, 7},
      {0.15f, 8, 7},    // 6.50000006 rounds up
      {0.25f, 9, 15},   // 7.5 -> 8
      {0.75f, 13, 15},  // 12.5 -> 12
      {0x1.fffffep-1f, 16, 15},
  };
  for (const Case& c : cases) {
    WorldTestPlatform platform;
    platform.QueueRandom({c.first_random});
    GameState game;
    Reset(game, platform);
    EXPECT_EQ(CountActive(game), c.rocks) << c.first_random;
    EXPECT_EQ(game.sphereTop, c.top) << c.first_random;
  }
}

TEST(Pool, DrawsDefaultsInOrderXYDirVelSize) {
  WorldTestPlatform platform;
  // The x draw 0.5 times 794 gives 397. The y draw 0.25 times 600 gives 150. The speed draw 0.75
  // times 70 gives 52.5. The size draw 13 + 0.5 × 5 gives 15.5.
  platform.QueueRandom({0.5f, 0.25f, 0.125f, 0.75f, 0.5f});
  GameState game;
  NewSphere(game, platform, kRock);
  // All five queued numbers are used and no sixth is drawn.
  EXPECT_EQ(platform.queued(), 0u);
  const Sphere& s = game.spheres[0];
  const double dir = 0.125 * 2 * kPi;
  EXPECT_EQ(s.x, 397);
  EXPECT_EQ(s.y, 150);
  EXPECT_EQ(s.dir, dir);
  EXPECT_EQ(s.vx, ToF32(Cos(dir) * 52.5));
  EXPECT_EQ(s.vy, ToF32(Sin(dir) * 52.5));
  EXPECT_EQ(s.size, 16);  // 15.5, to the even neighbour
  EXPECT_EQ(s.life, 0);
  EXPECT_TRUE(s.active);
}

// Only an argument equal to -1 is drawn; any other value, however odd, is
// kept. A shot draws its size like a rock and then gets radius 2, 5 s.
TEST(Pool, DrawsOnlyForArgumentsLeftAtMinusOne) {
  struct Case {
    const char* name;
    uint8_t sType;
    float x;
    double vel;
    int16_t size;
    int64_t draws;
    int16_t stored_size;
    double life;
  };
  // The third case draws twice: once for speed and once for size, and 0.5 makes the size 16. A
  // shot's stored size is always 2, yet a size of -1 still costs a draw.
  const Case cases[] = {
      {"rock, all given", kRock, 30, 10, 9, 0, 9, 0},
      {"rock, x of -1", kRock, -1, 10, 9, 1, 9, 0},
      {"rock, vel and size of -1", kRock, 30, -1, -1, 2, 16, 0},
      {"shot, size default", kShot, 30, 10, -1, 1, 2, 5},
      {"shot, size given", kShot, 30, 10, 17, 0, 2, 5},
  };
  for (const Case& c : cases) {
    WorldTestPlatform platform;
    platform.QueueRandom({0.5f, 0.5f});
    GameState game;
    NewSphere(game, platform, c.sType, c.x, 40, 0, c.vel, c.size);
    const Sphere& s = game.spheres[0];
    EXPECT_EQ(platform.draws(), c.draws) << c.name;
    EXPECT_EQ(s.size, c.stored_size) << c.name;
    EXPECT_EQ(s.life, c.life) << c.name;
    // Only the case with x of -1 draws; it takes the first queued 0.5, giving 397.
    EXPECT_EQ(s.x, c.x == -1 ? 397 : c.x) << c.name;
    EXPECT_EQ(s.sType, c.sType) << c.name;
  }
}

}  // namespace
}  // namespace zodavezo
