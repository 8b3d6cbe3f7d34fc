#include "world/movement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "world/world_test_platform.h"

namespace zodavezo {
namespace {

struct WrapCase {
  const char* name;
  bool across_y;  // along y (the other coordinate in the middle of the field), or x
  float start;
  float velocity;
  float amt;
  float expected;
};

// Leaving the field puts the object exactly on the opposite edge, however
// far it went; 0 and the edge itself are inside.
const WrapCase kWraps[] = {
    {"past the right edge", false, 790, 10, 1, 0},
    {"past the left edge", false, 5, -10, 1, 794},
    {"onto the right edge", false, 784, 10, 1, 794},
    {"onto x 0", false, 10, -10, 1, 0},
    {"step longer than the field, right", false, 400, 1000, 8, 0},
    {"step longer than the field, left", false, 400, -1000, 8, 794},
    {"resting on the right edge", false, 794, 0, 1, 794},
    {"past the bottom edge", true, 595, 10, 1, 0},
    {"past the top edge", true, 5, -10, 1, 600},
    {"onto the bottom edge", true, 590, 10, 1, 600},
    {"onto y 0", true, 10, -10, 1, 0},
    {"step longer than the field, down", true, 300, 1000, 8, 0},
    {"step longer than the field, up", true, 300, -1000, 8, 600},
    {"resting on the bottom edge", true, 600, 0, 1, 600},
};

TEST(Movement, WrapsAcrossEitherEdge) {
  constexpr float kMiddleX = 397;
  constexpr float kMiddleY = 300;
  for (const WrapCase& c : kWraps) {
    SCOPED_TRACE(c.name);
    GameState game = EmptyField();
    PutSphere(game, 0, c.across_y ? RockAt(kMiddleX, c.start, 13) : RockAt(c.start, kMiddleY, 13));
    Sphere& rock = game.spheres[0];
    (c.across_y ? rock.vy : rock.vx) = c.velocity;
    game.ship.x = c.across_y ? kMiddleX : c.start;
    game.ship.y = c.across_y ? c.start : kMiddleY;
    (c.across_y ? game.ship.vy : game.ship.vx) = c.velocity;
    Movement(game, c.amt);
    EXPECT_EQ(c.across_y ? rock.y : rock.x, c.expected);
    EXPECT_EQ(c.across_y ? rock.x : rock.y, c.across_y ? kMiddleX : kMiddleY);
    EXPECT_EQ(c.across_y ? game.ship.y : game.ship.x, c.expected);
  }
}

// x + vx * amt is worked out in 64-bit and rounded once: in 32-bit the
// product would round down to 2^-24 and the sum tie back to 1.
TEST(Movement, RoundsOnceWhenStoring) {
  GameState game = EmptyField();
  const float vx = 1 + 0x1p-23f;
  const float amt = 0x1p-24f * (1 - 0x1p-24f);
  PutSphere(game, 0, RockAt(1, 1, 13));
  game.spheres[0].vx = vx;
  game.ship.x = 1;
  game.ship.vx = vx;
  Movement(game, amt);
  EXPECT_EQ(game.spheres[0].x, 1 + 0x1p-23f);
  EXPECT_EQ(game.ship.x, 1 + 0x1p-23f);
}

// Frames of 1/32 s: the shot is tested with 0.09375 s left in pass 158,
// after 157 count-downs (4.906 s), still moved in that pass and counted
// down once more.
TEST(Movement, RetiresShotAfterAboutFourPointNineSecondsAndOneFrame) {
  GameState game = EmptyField();
  PutSphere(game, 0, ShotAt(100, 100));
  game.spheres[0].vx = 32;  // one pixel a frame
  for (int pass = 1; pass <= 157; ++pass) Movement(game, 1.0f / 32);
  ASSERT_TRUE(game.spheres[0].active);
  EXPECT_EQ(game.spheres[0].life, 0.09375);
  Movement(game, 1.0f / 32);
  EXPECT_FALSE(game.spheres[0].active);
  EXPECT_EQ(game.spheres[0].life, 0.0625);
  EXPECT_EQ(game.spheres[0].x, 258);
  Movement(game, 1.0f / 32);
  EXPECT_EQ(game.spheres[0].x, 258);  // retired entries stay put
}

// With 1/8 s frames a shot's life counts down to exactly 0; it is retired
// in the next pass all the same, and 0 is not counted down any further.
TEST(Movement, RetiresShotWhoseLifeLandsOnZero) {
  GameState game = EmptyField();
  PutSphere(game, 0, ShotAt(100, 100));
  game.spheres[0].vx = 8;
  for (int pass = 1; pass <= 40; ++pass) Movement(game, 0.125f);
  ASSERT_TRUE(game.spheres[0].active);
  ASSERT_EQ(game.spheres[0].life, 0);
  Movement(game, 0.125f);
  EXPECT_FALSE(game.spheres[0].active);
  EXPECT_EQ(game.spheres[0].life, 0);
  EXPECT_EQ(game.spheres[0].x, 141);
}

TEST(Movement, RocksNeverExpire) {
  GameState game = EmptyField();
  PutSphere(game, 0, RockAt(100, 100, 13));
  for (int pass = 0; pass < 1000; ++pass) Movement(game, 0.2f);
  EXPECT_TRUE(game.spheres[0].active);
  EXPECT_EQ(game.spheres[0].life, 0);
}

// Paused frames have amt 0: nothing moves or ages, but a shot already
// below 0.1 s is still retired.
TEST(Movement, PausedFrameMovesNothingButRetiresSpentShot) {
  GameState game = EmptyField();
  SetPoolTop(game, 3);
  PutSphere(game, 0, RockAt(100, 100, 13));
  PutSphere(game, 1, ShotAt(200, 200, 0.05));
  PutSphere(game, 2, ShotAt(300, 300, 3));
  for (int i = 0; i <= 2; ++i) game.spheres[i].vx = game.spheres[i].vy = 50;
  game.ship.vx = 50;
  Movement(game, 0);
  EXPECT_EQ(game.spheres[0].x, 100);
  EXPECT_TRUE(game.spheres[0].active);
  EXPECT_FALSE(game.spheres[1].active);
  EXPECT_EQ(game.spheres[1].life, 0.05);
  EXPECT_TRUE(game.spheres[2].active);
  EXPECT_EQ(game.spheres[2].life, 3);
  EXPECT_EQ(game.spheres[2].y, 300);
  EXPECT_EQ(game.ship.x, 397);
}

TEST(Movement, SkipsFreeEntries) {
  GameState game = EmptyField();
  SetPoolTop(game, 1);
  game.spheres[1] = ShotAt(100, 100, 3);
  game.spheres[1].vx = 50;
  Movement(game, 0.5f);
  EXPECT_EQ(game.spheres[1].x, 100);
  EXPECT_EQ(game.spheres[1].life, 3);
}

}  // namespace
}  // namespace zodavezo
