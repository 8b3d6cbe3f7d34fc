#include "world/collisions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "rules/numbers.h"
#include "world/pool.h"

namespace zodavezo {
namespace {

constexpr int kSmallestHalf = 3;  // pixels; a rock whose half is smaller just vanishes
// A half flies at the parent's speed + RandomUnit * 40 * 0.5 - 40 * 0.1
// pixels per second: from 4 below to 16 above it.
constexpr double kHalfSpeedScale = 40;  // pixels per second
constexpr double kHalfSpeedGain = 0.5;
constexpr double kHalfSpeedLoss = 0.1;
// The pair turns away from the parent's heading by r * pi, r below 0.7.
constexpr double kMaxTurnShare = 0.7;

double Distance(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

Sphere& Entry(GameState& game, int16_t index) { return game.spheres[static_cast<size_t>(index)]; }

double HalfSpeed(double speed, Platform& platform) {
  return speed + double{platform.RandomUnit()} * kHalfSpeedScale * kHalfSpeedGain -
         kHalfSpeedScale * kHalfSpeedLoss;
}

bool IsLive(const Sphere& s, uint8_t sType) { return s.sType == sType && s.active; }

// Both tests are strict, in 64-bit; the radii sums are whole numbers.
bool Overlaps(const Sphere& rock, const Sphere& shot) {
  return Distance(rock.x, rock.y, shot.x, shot.y) < rock.size + shot.size;
}

// Uses up every live shot that overlaps `rock` (a copy, so that it still
// holds after a split has freed the rock's entry), splitting it each time.
void ShootRock(GameState& game, Platform& platform, int16_t index, const Sphere& rock) {
  const int16_t top = game.sphereTop;
  for (int16_t j = 0; j <= top; ++j) {
    if (!IsLive(Entry(game, j), kShot) || !Overlaps(rock, Entry(game, j))) continue;
    SplitBrakkon(game, platform, index);
    Entry(game, j).active = false;  // afresh: the split may have moved the pool
  }
}

}  // namespace

void Collisions(GameState& game, Platform& platform) {
  const int16_t top = game.sphereTop;
  for (int16_t i = 0; i <= top; ++i) {
    if (IsLive(Entry(game, i), kRock)) CheckHits(game, platform, i);
  }
}

void CheckHits(GameState& game, Platform& platform, int16_t index) {
  const Sphere rock = Entry(game, index);
  const Ship& ship = game.ship;
  if (rock.size + kShipRadius > Distance(rock.x, rock.y, ship.x, ship.y)) Die(game);
  ShootRock(game, platform, index, rock);
}

void SplitBrakkon(GameState& game, Platform& platform, int16_t index) {
  // A copy: NewSphere may move the pool.
  const Sphere parent = Entry(game, index);
  const double speed = std::sqrt(double{parent.vx} * parent.vx + double{parent.vy} * parent.vy);
  const double a = parent.dir;
  const float x = parent.x;
  const float y = parent.y;
  const auto half = static_cast<int16_t>(IntDiv(parent.size, 2));
  const double r = double{platform.RandomUnit()} * kMaxTurnShare;
  if (half >= kSmallestHalf) {
    const double first_vel = HalfSpeed(speed, platform);
    NewSphere(game, platform, kRock, x, y, a + r * kPi, first_vel, half);
    const double second_vel = HalfSpeed(speed, platform);
    NewSphere(game, platform, kRock, x, y, a - (1 - r) * kPi, second_vel, half);
  }
  Entry(game, index).active = false;
}

void Die(GameState& game) { game.running = false; }

}  // namespace zodavezo
