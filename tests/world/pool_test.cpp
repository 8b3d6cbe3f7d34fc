#include "world/pool.h"

#include <gtest/gtest.h>

#include "sim/scripted_platform.h"

namespace zodavezo {
namespace {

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

}  // namespace
}  // namespace zodavezo
