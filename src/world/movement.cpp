#include "world/movement.h"

#include <cstddef>

#include "rules/field.h"
#include "rules/numbers.h"

namespace zodavezo {
namespace {

// A shot is retired in the first pass that finds less than this left.
constexpr double kShotLifeLeftMin = 0.1;  // seconds

// Moves one coordinate by one frame and wraps it onto the opposite edge of
// [0, edge] when it leaves: the overshoot is dropped, and 0 and the edge
// itself are inside. A step longer than the field also lands on the edge.
float StepAndWrap(float position, float velocity, float amt, int edge) {
  float moved = ToF32(double{position} + double{velocity} * double{amt});
  if (moved > edge) moved = 0;
  if (moved < 0) moved = static_cast<float>(edge);
  return moved;
}

// A shot's life of exactly 0 counts as used up too: frame times are binary
// fractions of the clock, so a count-down can land on 0, and a shot left
// there would fly forever (0 is "no limit" only for rocks).
bool ShotSpent(const Sphere& s) { return s.sType == kShot && s.life < kShotLifeLeftMin; }

void MoveSphere(Sphere& s, float amt) {
  s.x = StepAndWrap(s.x, s.vx, amt, kFieldWidth);
  s.y = StepAndWrap(s.y, s.vy, amt, kFieldHeight);
  // Tested after the move and before the count-down, so a shot flies one
  // more frame after its last full 0.1 s.
  if (ShotSpent(s)) s.active = false;
  if (s.life != 0) s.life = s.life - double{amt};
}

}  // namespace

void Movement(GameState& game, float amt) {
  // Read once: entries added later in the frame wait for the next one.
  const int16_t top = game.sphereTop;
  for (int16_t i = 0; i <= top; ++i) {
    Sphere& s = game.spheres[static_cast<size_t>(i)];
    if (s.active) MoveSphere(s, amt);
  }
  Ship& ship = game.ship;
  ship.x = StepAndWrap(ship.x, ship.vx, amt, kFieldWidth);
  ship.y = StepAndWrap(ship.y, ship.vy, amt, kFieldHeight);
}

}  // namespace zodavezo
