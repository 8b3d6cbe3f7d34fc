/*
 * Checks Draw on the shared fixture: active rocks and shots within sphereTop appear as coloured
 * outlines, the ship's nose and flame sit at fixed distances along each heading, and the aim line
 * runs from the nose to the edge. The two gauges are arcs about (20, 20) whose length follows
 * their levels, and the pause label is centred unless the menu is open. The last test snapshots
 * the whole state before a frame and demands it unchanged afterwards, with exactly one refresh.
 */
#include "draw/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "draw_fixture.h"
#include "rules/numbers.h"
#include "rules/trig.h"

namespace zodavezo {
namespace {

constexpr Color kRockColor = Rgb(200, 100, 50);
constexpr Color kShotColor = Rgb(255, 255, 50);
constexpr Color kRed = 255;
constexpr Color kAimColor = Rgb(0, 100, 0);

using SceneTest = DrawTest;

TEST_F(SceneTest, DrawsActiveRocksAndShotsAsOutlinesInTheirColours) {
  AddSphere(kRock, 200, 200, 15);
  AddSphere(kShot, 400, 100, 2);
  AddSphere(kRock, 300, 300, 15);
  // The third rock keeps its position and size but is no longer active.
  game_.spheres.back().active = false;
  DrawFrame();

  // Both points lie on the outline at radius 15, to the right of and above the centre.
  EXPECT_EQ(At(215, 200), kRockColor);
  EXPECT_EQ(At(200, 185), kRockColor);
  EXPECT_EQ(At(200, 200), kBlack) << "an outline, not a disc";
  EXPECT_EQ(At(402, 100), kShotColor);
  EXPECT_EQ(At(315, 300), kBlack) << "a free entry is not drawn";
}

TEST_F(SceneTest, PoolEndsAtSphereTop) {
  AddSphere(kRock, 200, 200, 15);
  AddSphere(kRock, 500, 200, 15);
  // The vector holds three entries: the fixture's inactive entry 0, the rock at 200 as entry 1,
  // and the rock at 500 as entry 2, which lies past the new top.
  game_.sphereTop = 1;
  DrawFrame();

  EXPECT_EQ(At(215, 200), kRockColor);
  EXPECT_EQ(At(515, 200), kBlack);
}

struct ShipCase {
  float x;
  float y;
  double angle;
  int nose_x, nose_y;
  int tail_x, tail_y;
};

class ShipTest : public DrawTest, public ::testing::WithParamInterface<ShipCase> {};

// The nose lies 10 pixels ahead of the centre and the flame's tail 7 behind;
// the pixels one step further out stay black.
TEST_P(ShipTest, NoseAheadAndFlameTailBehind) {
  const ShipCase& c = GetParam();
  game_.ship.x = c.x;
  game_.ship.y = c.y;
  game_.ship.angle = c.angle;
  game_.thrusting = true;
  DrawFrame();

  // Rounds the heading to a one-pixel step, such as (1, 0) at angle 0 and (0, 1), downward on
  // screen, at pi / 2.
  const int step_x = static_cast<int>(RoundToInt(Cos(c.angle)));
  const int step_y = static_cast<int>(RoundToInt(Sin(c.angle)));
  EXPECT_EQ(At(c.nose_x, c.nose_y), kWhite);
  EXPECT_EQ(At(c.nose_x + step_x, c.nose_y + step_y), kBlack);
  EXPECT_EQ(At(c.tail_x, c.tail_y), kRed);
  EXPECT_EQ(At(c.tail_x - step_x, c.tail_y - step_y), kBlack);
}

// Each case puts the nose 10 pixels ahead of the centre and the tail 7 pixels behind it; in the
// last case the tail's 389.5 also rounds to the even 390.
INSTANTIATE_TEST_SUITE_P(Headings, ShipTest,
                         ::testing::Values(ShipCase{397, 300, 0, 407, 300, 390, 300},
                                           ShipCase{397, 300, kPi / 2, 397, 310, 397, 293},
                                           ShipCase{397, 300, kPi, 387, 300, 404, 300},
                                           ShipCase{397, 300, -kPi / 2, 397, 290, 397, 307},
                                           // 406.5 rounds to the even 406.
                                           ShipCase{396.5f, 300, 0, 406, 300, 390, 300}));

TEST_F(SceneTest, NoFlameWithoutThrust) {
  game_.ship.x = 397;
  game_.ship.y = 300;
  DrawFrame();

  // Without thrust the tail pixel stays black, while the nose still shows.
  EXPECT_EQ(At(390, 300), kBlack);
  EXPECT_EQ(At(407, 300), kWhite);
}

TEST_F(SceneTest, AimLineRunsFromTheNoseToTheEdge) {
  game_.ship.x = 397;
  game_.ship.y = 300;
  game_.aimLine = true;
  game_.thrusting = true;
  DrawFrame();

  // The aim line starts on the nose pixel itself and covers it, while 406 still belongs to the
  // ship's outline.
  EXPECT_EQ(At(407, 300), kAimColor);
  EXPECT_EQ(At(600, 300), kAimColor);
  EXPECT_EQ(At(kFieldWidth - 1, 300), kAimColor);
  EXPECT_EQ(At(406, 300), kWhite) << "the ship's lines behind the nose";
  EXPECT_EQ(At(390, 300), kRed) << "the flame's tail";

  game_.aimLine = false;
  DrawFrame();
  EXPECT_EQ(At(600, 300), kBlack);
}

// A point at `radius` from the gauges' centre, `turns_of_pi` x pi radians
// counter-clockwise on screen from 3 o'clock.
struct GaugePoint {
  double radius;
  double turns_of_pi;
  Color color;
};

struct GaugeCase {
  double fuel;
  double gunEnergy;
  std::vector<GaugePoint> points;
};

class GaugeTest : public DrawTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeTest, ArcsRunCounterClockwiseFromThreeOClockAsFarAsTheLevel) {
  const GaugeCase& c = GetParam();
  game_.fuel = c.fuel;
  game_.gunEnergy = c.gunEnergy;
  DrawFrame();

  for (const GaugePoint& p : c.points) {
    const double angle = p.turns_of_pi * kPi;
    // y is subtracted because screen y points down, so a growing angle turns counter-clockwise on
    // screen.
    const int x = static_cast<int>(RoundToInt(20 + p.radius * Cos(angle)));
    const int y = static_cast<int>(RoundToInt(20 - p.radius * Sin(angle)));
    EXPECT_EQ(At(x, y), p.color) << "radius " << p.radius << " at " << p.turns_of_pi << " pi";
  }
}

// The fuel arc is the outer ring and the gun-energy arc the inner one.
constexpr double kFuelRadius = 15;
constexpr double kEnergyRadius = 10;

INSTANTIATE_TEST_SUITE_P(
    Levels, GaugeTest,
    ::testing::Values(
        // Half fuel: red from just above 3 o'clock round to 9 o'clock, and
        // no further; the inner gauge empty.
        GaugeCase{50,
                  0,
                  {{kFuelRadius, 0.05, kRed},
                   {kFuelRadius, 0.5, kRed},
                   {kFuelRadius, 0.9, kRed},
                   {kFuelRadius, 1.2, kBlack},
                   {kFuelRadius, 1.5, kBlack},
                   {kEnergyRadius, 0.5, kBlack}}},
        // Half gun energy: the inner arc, white, and the outer one empty.
        GaugeCase{0,
                  50,
                  {{kEnergyRadius, 0.05, kWhite},
                   {kEnergyRadius, 0.5, kWhite},
                   {kEnergyRadius, 1.5, kBlack},
                   {kFuelRadius, 0.5, kBlack}}},
        // Full gauges reach round to just below 3 o'clock.
        GaugeCase{
            100,
            100,
            {{kFuelRadius, 1.9, kRed}, {kEnergyRadius, 1.9, kWhite}, {kFuelRadius, 1.5, kRed}}},
        GaugeCase{90, 90, {{kFuelRadius, 1.9, kBlack}, {kEnergyRadius, 1.9, kBlack}}}));

TEST_F(SceneTest, GaugesLeaveThePenWidthAtOne) {
  game_.fuel = 100;
  game_.gunEnergy = 100;
  DrawFrame();

  // Whatever width the gauges draw with, the frame must end with width 1 and copy-pen mode.
  EXPECT_EQ(canvas_.DrawWidth(), 1);
  EXPECT_EQ(canvas_.Mode(), DrawMode::kCopyPen);
}

TEST_F(SceneTest, PausedLabelIsCentredWhite) {
  game_.paused = true;
  DrawFrame();

  const int w = canvas_.TextWidth("Paused");
  const int h = canvas_.TextHeight("Paused");
  const int left = (kFieldWidth - w) / 2;
  const int top = (kFieldHeight - h) / 2;
  int lit = 0;
  bool white_seen = false;
  // The scanned area leaves out the gauges at the top left and the fixture's ship at (650, 520).
  for (int y = 100; y < 500; ++y) {
    for (int x = 100; x < 600; ++x) {
      if (At(x, y) == kBlack) continue;
      ++lit;
      white_seen = white_seen || At(x, y) == kWhite;
      EXPECT_TRUE(x >= left && x < left + w && y >= top && y < top + h) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 50);
  EXPECT_TRUE(white_seen);
}

TEST_F(SceneTest, NoPausedLabelWhileTheMenuIsOpen) {
  game_.inMenu = true;
  DrawFrame();
  // With the menu open, setting paused must not change a single pixel.
  const std::vector<uint32_t> unpaused = Picture();

  game_.paused = true;
  DrawFrame();
  EXPECT_EQ(Picture(), unpaused);
}

TEST_F(SceneTest, OnlyReadsTheStateAndRefreshesOnce) {
  AddSphere(kRock, 200, 200, 15);
  AddSphere(kShot, 400, 100, 2);
  game_.menuItems = {"Continue", "Restart", "Exit"};
  game_.menuIndex = 1;
  game_.ship.angle = 1;
  game_.fuel = 40;
  game_.gunEnergy = 60;
  game_.thrusting = game_.aimLine = game_.paused = game_.inMenu = true;
  // A full copy taken before the frame, to compare field by field afterwards.
  const GameState before = game_;
  DrawFrame();

  EXPECT_EQ(platform_.refresh_count(), 1);
  // Compares fields through std::tie tuples, so every listed field must match exactly, including
  // the bools.
  auto ship = [](const Ship& s) { return std::tie(s.x, s.y, s.vx, s.vy, s.angle); };
  auto sphere = [](const Sphere& s) {
    return std::tie(s.x, s.y, s.vx, s.vy, s.dir, s.size, s.sType, s.life, s.active);
  };
  auto flags = [](const GameState& g) {
    return std::tie(g.menuItems, g.menuIndex, g.nextShotTime, g.thrusting, g.gunEnergy, g.fuel,
                    g.sphereTop, g.running, g.paused, g.aimLine, g.inMenu);
  };
  EXPECT_EQ(ship(game_.ship), ship(before.ship));
  EXPECT_EQ(flags(game_), flags(before));
  ASSERT_EQ(game_.spheres.size(), before.spheres.size());
  for (size_t i = 0; i < game_.spheres.size(); ++i) {
    EXPECT_EQ(sphere(game_.spheres[i]), sphere(before.spheres[i])) << i;
  }
}

}  // namespace
}  // namespace zodavezo
