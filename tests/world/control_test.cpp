#include "world/control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/platform.h"
#include "rules/numbers.h"
#include "rules/trig.h"
#include "world/pool.h"
#include "world/world_test_platform.h"

namespace zodavezo {
namespace {

constexpr double kTurnRate = 1.5707963267949;  // radians per second
constexpr double kFullGauge = 100 - 0.01;

class ControlTest : public testing::Test {
 protected:
  void Run(double amt) { Control(game, shot, platform, amt); }

  // Indexes of the live shots, lowest first.
  std::vector<int> Shots() const {
    std::vector<int> found;
    for (int i = 0; i <= game.sphereTop; ++i) {
      const Sphere& s = game.spheres[i];
      if (s.active && s.sType == kShot) found.push_back(i);
    }
    return found;
  }

  WorldTestPlatform platform;
  GameState game = EmptyField();
  Shot shot;
};

// The first frame of a run is 8 s long: two whole turns (nothing shows),
// thrust would need 160 fuel, both gauges run over and read 99.99, and the
// gun fires straight right.
TEST_F(ControlTest, FirstFrameOfRun) {
  Reset(game, platform);
  platform.Hold(vk::kLeft);
  platform.Hold(vk::kUp);
  platform.Hold(vk::kSpace);
  Run(8);
  EXPECT_EQ(game.ship.angle, 0 - kTurnRate * 8);
  EXPECT_GT(Cos(game.ship.angle), 0.99999999);
  EXPECT_EQ(game.ship.vx, 0);
  EXPECT_EQ(game.ship.vy, 0);
  EXPECT_FALSE(game.thrusting);
  EXPECT_EQ(game.fuel, kFullGauge);
  EXPECT_EQ(game.gunEnergy, kFullGauge);
  ASSERT_EQ(Shots().size(), 1u);
  const Sphere& s = game.spheres[Shots()[0]];
  EXPECT_EQ(s.dir, 0);
  EXPECT_EQ(s.vx, 200);
  EXPECT_EQ(s.vy, 0);
}

TEST_F(ControlTest, ShotFromShipAtRestFliesRightAt200) {
  platform.Hold(vk::kSpace);
  Run(0.1);
  ASSERT_EQ(Shots(), std::vector<int>{0});
  const Sphere& s = game.spheres[0];
  EXPECT_EQ(s.x, 397);
  EXPECT_EQ(s.y, 300);
  EXPECT_EQ(s.vx, 200);
  EXPECT_EQ(s.vy, 0);
  EXPECT_EQ(s.dir, 0);
  EXPECT_EQ(s.size, 2);
  EXPECT_EQ(s.life, 5);
  EXPECT_EQ(shot.shotSpeed, 200);
  EXPECT_EQ(platform.draws(), 1);  // the size a shot draws and then drops
  EXPECT_EQ(game.nextShotTime, WorldTestPlatform::kStartClock + 0.2);
  EXPECT_EQ(game.gunEnergy, 100 - 10 + 8 * 0.1);
}

// The shot flies along the muzzle velocity plus the ship's, snapped to a
// whole degree, at the speed of that sum.
TEST_F(ControlTest, ShotAddsShipVelocityAndSnapsToWholeDegree) {
  struct Case {
    float ship_vx, ship_vy;
    int degree;
    double speed;
  };
  const Case cases[] = {
      {-150, 0, 0, 50},                      // against the heading: slow
      {-250, 0, 180, 50},                    // faster than 200 against it: backwards
      {0, 200, 45, std::sqrt(80000.0)},      // sideways
      {0, 3.5f, 1, std::sqrt(40012.25)},     // 1.0025 degrees
      {0, -2.5f, 359, std::sqrt(40006.25)},  // -0.72 degrees
  };
  for (const Case& c : cases) {
    game = EmptyField();
    game.ship.vx = c.ship_vx;
    game.ship.vy = c.ship_vy;
    game.nextShotTime = 0;
    platform.Tap(vk::kSpace);
    Run(0.1);
    const std::vector<int> shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    const Sphere& s = game.spheres[shots[0]];
    const double dir = c.degree * kPi / 180;
    EXPECT_EQ(s.dir, dir) << c.degree;
    EXPECT_EQ(shot.shotSpeed, c.speed) << c.degree;
    EXPECT_EQ(s.vx, ToF32(Cos(dir) * c.speed)) << c.degree;
    EXPECT_EQ(s.vy, ToF32(Sin(dir) * c.speed)) << c.degree;
  }
}

// Holding space fires in the first frame whose clock is past the last
// shot's time + 0.2 s: with 1/16 s frames, every fourth frame.
TEST_F(ControlTest, HeldSpaceFiresEveryWholeFramePastTheInterval) {
  constexpr double kFrame = 1.0 / 16;  // seconds
  platform.Hold(vk::kSpace);
  std::vector<int> firing_frames;
  for (int frame = 0; frame < 14; ++frame) {
    const size_t before = Shots().size();
    Run(kFrame);
    if (Shots().size() > before) firing_frames.push_back(frame);
    platform.set_clock(platform.clock() + kFrame);
  }
  EXPECT_EQ(firing_frames, (std::vector<int>{0, 4, 8, 12}));
}

// The clock test compares both sides rounded to 32-bit floats; the gun
// needs more than 10 energy.
TEST_F(ControlTest, GunReadyTests) {
  const double just_below = double{ToF32(1000.2)} - 1e-6;
  struct Case {
    const char* name;
    double next_shot_time;
    double clock;
    double gun_energy;
    bool fires;
  };
  const Case cases[] = {
      {"clock past", 1000.2, 1000.25, 50, true},
      {"clock equal", 1000.2, 1000.2, 50, false},
      {"later only in 64-bit", just_below, double{ToF32(1000.2)}, 50, false},
      {"energy exactly 10", 0, 1000, 10, false},
      {"energy just over 10", 0, 1000, 10.000001, true},
  };
  for (const Case& c : cases) {
    game = EmptyField();
    game.nextShotTime = c.next_shot_time;
    game.gunEnergy = c.gun_energy;
    platform.set_clock(c.clock);
    platform.Tap(vk::kSpace);
    Run(0.125);
    EXPECT_EQ(Shots().size(), c.fires ? 1u : 0u) << c.name;
    const double spent = c.fires ? 10 : 0;
    EXPECT_EQ(game.gunEnergy, c.gun_energy - spent + 8 * 0.125) << c.name;
  }
}

// Thrust needs at least 20 * amt of fuel; refused, it leaves no flame.
TEST_F(ControlTest, ThrustNeedsFuelForTheWholeFrame) {
  struct Case {
    double fuel;
    bool thrusts;
  };
  for (const Case c : {Case{2.49, false}, Case{2.5, true}}) {
    game = EmptyField();
    game.fuel = c.fuel;
    game.thrusting = true;
    platform.Tap(vk::kUp);
    Run(0.125);
    EXPECT_EQ(game.thrusting, c.thrusts) << c.fuel;
    EXPECT_EQ(game.ship.vx, c.thrusts ? 5 : 0) << c.fuel;  // 40 px/s^2 for 1/8 s
    EXPECT_EQ(game.ship.vy, 0) << c.fuel;
    EXPECT_EQ(game.fuel, (c.thrusts ? c.fuel - 2.5 : c.fuel) + 1) << c.fuel;
  }
}

TEST_F(ControlTest, ThrustAlongHeading) {
  game.ship.angle = kPi / 2;  // down the screen
  game.ship.vx = 3;
  platform.Hold(vk::kUp);
  Run(0.5);
  EXPECT_EQ(game.ship.vx, ToF32(3 + Cos(kPi / 2) * 40 * 0.5));
  EXPECT_EQ(game.ship.vy, 20);
}

TEST_F(ControlTest, TurnsByQuarterTurnPerSecondNeverWrapped) {
  struct Case {
    bool left, right;
    double start, expected;
  };
  const Case cases[] = {
      {true, false, 0, 0 - kTurnRate * 0.5},
      {false, true, 0, 0 + kTurnRate * 0.5},
      {true, true, 0, 0},
      {false, true, 100, 100 + kTurnRate * 0.5},
  };
  for (const Case& c : cases) {
    game = EmptyField();
    game.ship.angle = c.start;
    if (c.left) platform.Tap(vk::kLeft);
    if (c.right) platform.Tap(vk::kRight);
    Run(0.5);
    EXPECT_EQ(game.ship.angle, c.expected) << c.left << c.right << c.start;
  }
}

// Both gauges refill every unpaused frame; the gun also by 0.005 of the
// ship's speed per second. A gauge over 100 is set to 99.99; exactly 100
// stays.
TEST_F(ControlTest, RefillsAndCapsGauges) {
  struct Case {
    double fuel, gun;
    float vx, vy;
    double amt;
    double expected_fuel, expected_gun;
  };
  const Case cases[] = {
      {95, 95, 0, 0, 1, kFullGauge, kFullGauge},
      {92, 92, 0, 0, 1, 100, 100},
      {92, 92, 3, 4, 1, 100, kFullGauge},  // 100.025
      {50, 50, 300, 400, 0.5, 54, 55.25},
  };
  for (const Case& c : cases) {
    game = EmptyField();
    game.fuel = c.fuel;
    game.gunEnergy = c.gun;
    game.ship.vx = c.vx;
    game.ship.vy = c.vy;
    Run(c.amt);
    EXPECT_EQ(game.fuel, c.expected_fuel) << c.fuel << " " << c.vx;
    EXPECT_EQ(game.gunEnergy, c.expected_gun) << c.gun << " " << c.vx;
  }
}

// Every unpaused call polls left, right, up, space once each, whatever
// else happens; paused, it polls nothing and changes nothing.
TEST_F(ControlTest, PollsEachKeyOnceInOrder) {
  const std::vector<int> in_order = {vk::kLeft, vk::kRight, vk::kUp, vk::kSpace};
  Run(0.1);
  EXPECT_EQ(platform.polls(), in_order);

  game.fuel = 0;
  game.gunEnergy = 0;
  game.nextShotTime = 1e9;
  Run(0.1);
  EXPECT_EQ(platform.polls().size(), 8u);
  EXPECT_TRUE(std::equal(in_order.begin(), in_order.end(), platform.polls().begin() + 4));

  game = EmptyField();
  game.paused = true;
  game.thrusting = true;
  game.fuel = 50;
  platform.Hold(vk::kLeft);
  Run(0.1);
  EXPECT_EQ(platform.polls().size(), 8u);
  EXPECT_TRUE(game.thrusting);
  EXPECT_EQ(game.fuel, 50);
  EXPECT_EQ(game.ship.angle, 0);
}

// A tap made while nothing can come of it is used up by that frame's poll.
TEST_F(ControlTest, TapWhileUnableIsUsedUp) {
  game.fuel = 0;
  game.gunEnergy = 0;
  platform.Tap(vk::kUp);
  platform.Tap(vk::kSpace);
  Run(0.1);
  game.fuel = 100;
  game.gunEnergy = 100;
  Run(0.1);
  EXPECT_FALSE(game.thrusting);
  EXPECT_EQ(game.ship.vx, 0);
  EXPECT_TRUE(Shots().empty());
}

}  // namespace
}  // namespace zodavezo
