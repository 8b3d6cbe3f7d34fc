#include "world/collisions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rules/numbers.h"
#include "rules/trig.h"
#include "world/world_test_platform.h"

namespace zodavezo {
namespace {

// The ship sits at (397, 300); rocks are placed relative to it.
constexpr float kShipX = 397;
constexpr float kShipY = 300;

int CountLiveRocks(const GameState& game) {
  int count = 0;
  for (int i = 0; i <= game.sphereTop; ++i) {
    const Sphere& s = game.spheres[i];
    count += (s.active && s.sType == kRock) ? 1 : 0;
  }
  return count;
}

// The ship is a circle of radius 5: it dies when size + 5 > d, strictly.
// Die clears running and nothing else.
TEST(Collisions, ShipHitIsStrict) {
  struct Case {
    float dx, dy;
    int16_t size;
    bool dies;
  };
  const Case cases[] = {
      {18, 0, 13, false}, {17.99f, 0, 13, true}, {9, 12, 10, false},  // d = 15
      {9, 12, 11, true},  {0, -23, 18, false},   {0, -22.5f, 18, true},
  };
  for (const Case& c : cases) {
    WorldTestPlatform platform;
    GameState game = EmptyField();
    game.running = true;
    PutSphere(game, 0, RockAt(kShipX + c.dx, kShipY + c.dy, c.size));
    Collisions(game, platform);
    EXPECT_EQ(game.running, !c.dies) << c.dx << "," << c.dy << " size " << c.size;
    EXPECT_TRUE(game.spheres[0].active);
    EXPECT_EQ(platform.draws(), 0);
  }
}

// A shot hits when d < rock size + 2, strictly: the shot is used up and
// the rock splits.
TEST(Collisions, ShotHitIsStrict) {
  struct Case {
    float dx, dy;
    int16_t size;
    bool hits;
  };
  const Case cases[] = {
      {15, 0, 13, false},
      {14.99f, 0, 13, true},
      {9, 12, 13, false},  // d = 15
      {9, 12, 14, true},
  };
  for (const Case& c : cases) {
    WorldTestPlatform platform;
    GameState game = EmptyField();
    SetPoolTop(game, 1);
    PutSphere(game, 0, RockAt(100, 100, c.size));
    PutSphere(game, 1, ShotAt(100 + c.dx, 100 + c.dy));
    Collisions(game, platform);
    EXPECT_EQ(game.spheres[0].active, !c.hits) << c.dx << "," << c.dy;
    EXPECT_EQ(game.spheres[1].active, !c.hits) << c.dx << "," << c.dy;
    EXPECT_EQ(CountLiveRocks(game), c.hits ? 2 : 1) << c.dx << "," << c.dy;
  }
}

// Free entries and shots are not rocks; shots do not hit the ship.
TEST(Collisions, OnlyLiveRocksHit) {
  WorldTestPlatform platform;
  GameState game = EmptyField();
  game.running = true;
  SetPoolTop(game, 3);
  game.spheres[0] = RockAt(kShipX, kShipY, 13);  // free
  PutSphere(game, 1, ShotAt(kShipX, kShipY));
  PutSphere(game, 2, RockAt(100, 100, 13));
  game.spheres[3] = ShotAt(100, 100);  // free
  Collisions(game, platform);
  EXPECT_TRUE(game.running);
  EXPECT_TRUE(game.spheres[1].active);
  EXPECT_TRUE(game.spheres[2].active);
  EXPECT_EQ(platform.draws(), 0);
}

// Radii go 13-18 -> 6-9 -> 3-4 -> gone; a rock that leaves no halves draws
// only r.
TEST(SplitBrakkon, HalvesRadiusUntilTooSmall) {
  struct Case {
    int16_t size;
    int16_t half;  // 0: no halves
  };
  const Case cases[] = {{13, 6}, {14, 7}, {15, 7}, {16, 8}, {17, 8}, {18, 9}, {6, 3},
                        {7, 3},  {8, 4},  {9, 4},  {5, 0},  {4, 0},  {3, 0}};
  for (const Case& c : cases) {
    WorldTestPlatform platform;
    GameState game = EmptyField();
    PutSphere(game, 0, RockAt(100, 100, c.size));
    SplitBrakkon(game, platform, 0);
    EXPECT_FALSE(game.spheres[0].active) << c.size;
    if (c.half == 0) {
      EXPECT_EQ(platform.draws(), 1) << c.size;
      EXPECT_EQ(game.sphereTop, 0) << c.size;
      continue;
    }
    EXPECT_EQ(platform.draws(), 3) << c.size;
    ASSERT_EQ(game.sphereTop, 3) << c.size;
    for (int i : {1, 2}) {
      EXPECT_TRUE(game.spheres[i].active) << c.size;
      EXPECT_EQ(game.spheres[i].size, c.half) << c.size;
      EXPECT_EQ(game.spheres[i].sType, kRock) << c.size;
    }
  }
}

// Random numbers in the order r, first speed, second speed: r = 0.5 * 0.7
// turns the pair; the speeds are the parent's 50 + 1 and 50 - 4.
TEST(SplitBrakkon, HalvesFlyApartAtDrawnSpeeds) {
  WorldTestPlatform platform;
  platform.QueueRandom({0.5f, 0.25f, 0.0f});
  GameState game = EmptyField();
  Sphere parent = RockAt(100, 200, 16);
  parent.vx = 30;
  parent.vy = 40;
  parent.dir = 1;
  PutSphere(game, 0, parent);
  SplitBrakkon(game, platform, 0);
  ASSERT_EQ(platform.queued(), 0u);
  const double r = 0.35;
  const double first_dir = 1 + r * kPi;
  const double second_dir = 1 - (1 - r) * kPi;
  const Sphere& first = game.spheres[1];
  const Sphere& second = game.spheres[2];
  EXPECT_EQ(first.dir, first_dir);
  EXPECT_EQ(second.dir, second_dir);
  EXPECT_NEAR(first.dir - second.dir, kPi, 1e-12);
  EXPECT_EQ(first.vx, ToF32(Cos(first_dir) * 51));
  EXPECT_EQ(first.vy, ToF32(Sin(first_dir) * 51));
  EXPECT_EQ(second.vx, ToF32(Cos(second_dir) * 46));
  EXPECT_EQ(second.vy, ToF32(Sin(second_dir) * 46));
  for (const Sphere* half : {&first, &second}) {
    EXPECT_EQ(half->x, 100);
    EXPECT_EQ(half->y, 200);
    EXPECT_EQ(half->life, 0);
  }
}

// The halves are made before the parent's entry is freed, so neither takes
// it: here they go to the free entry 0 and to the grown pool.
TEST(SplitBrakkon, FreesParentAfterMakingHalves) {
  WorldTestPlatform platform;
  GameState game = EmptyField();
  SetPoolTop(game, 1);
  PutSphere(game, 1, RockAt(100, 100, 16));
  SplitBrakkon(game, platform, 1);
  EXPECT_TRUE(game.spheres[0].active);
  EXPECT_FALSE(game.spheres[1].active);
  EXPECT_TRUE(game.spheres[2].active);
  EXPECT_EQ(game.sphereTop, 3);
}

// Two shots on one rock: both are used up and the rock splits twice from
// the same data. The second split's first half takes the parent's freed
// entry 0 and is freed again at once; its second half takes shot 1's entry.
TEST(Collisions, TwoShotsSplitOneRockTwice) {
  WorldTestPlatform platform;
  GameState game = EmptyField();
  game.running = true;
  SetPoolTop(game, 3);
  PutSphere(game, 0, RockAt(100, 100, 16));
  PutSphere(game, 1, ShotAt(100, 100));
  PutSphere(game, 2, ShotAt(101, 100));
  Collisions(game, platform);
  EXPECT_EQ(platform.draws(), 6);
  EXPECT_EQ(game.sphereTop, 7);
  EXPECT_FALSE(game.spheres[0].active);
  EXPECT_EQ(game.spheres[0].size, 8);  // the freed half's data
  EXPECT_FALSE(game.spheres[2].active);
  for (int i : {1, 3, 4}) {
    EXPECT_TRUE(game.spheres[i].active) << i;
    EXPECT_EQ(game.spheres[i].sType, kRock) << i;
    EXPECT_EQ(game.spheres[i].size, 8) << i;
  }
  EXPECT_EQ(CountLiveRocks(game), 3);
  EXPECT_TRUE(game.running);
}

TEST(Collisions, RockOnShipAndShotBothEndsRunAndSplits) {
  WorldTestPlatform platform;
  GameState game = EmptyField();
  game.running = true;
  SetPoolTop(game, 1);
  PutSphere(game, 0, RockAt(kShipX + 10, kShipY, 16));
  PutSphere(game, 1, ShotAt(kShipX + 10, kShipY + 3));
  Collisions(game, platform);
  EXPECT_FALSE(game.running);
  EXPECT_FALSE(game.spheres[0].active);
  EXPECT_FALSE(game.spheres[1].active);
  EXPECT_EQ(CountLiveRocks(game), 2);
}

// Halves made during a pass are tested in it only at an index above the
// rock being tested and within the bound read at the start. A half always
// starts where its parent is, so to see it tested the parent sits at
// x = -1, which NewSphere takes for "pick at random": the first half is
// then drawn onto the ship (0.5 * 794 = 397), where only its own test can
// find it.
TEST(Collisions, HalvesTestedInSamePassOnlyWithinBound) {
  struct Case {
    const char* name;
    int16_t top;
    int16_t rock;
    int16_t shot;
    bool dies;
  };
  const Case cases[] = {
      {"halves at 2 and 3, bound 3", 3, 0, 1, true},
      {"halves at 2 and 3 beyond bound 1", 1, 0, 1, false},
      {"halves at 0 and 1, below the rock", 3, 2, 3, false},
  };
  for (const Case& c : cases) {
    WorldTestPlatform platform;
    // r, first speed, first x, second speed, second x.
    platform.QueueRandom({0.0f, 0.2f, 0.5f, 0.2f, 0.0f});
    GameState game = EmptyField();
    game.running = true;
    SetPoolTop(game, c.top);
    PutSphere(game, c.rock, RockAt(-1, kShipY, 16));
    PutSphere(game, c.shot, ShotAt(0, kShipY));
    Collisions(game, platform);
    EXPECT_EQ(platform.queued(), 0u) << c.name;
    EXPECT_EQ(CountLiveRocks(game), 2) << c.name;
    EXPECT_EQ(game.running, !c.dies) << c.name;
  }
}

}  // namespace
}  // namespace zodavezo
