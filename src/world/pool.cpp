/*
 * Runs the sphere pool: NewSphere takes the lowest inactive entry from TakeFreeEntry, which grows
 * the vector when every entry is active, then fills in any arguments left at kPickRandom from the
 * platform's random draws and marks the entry active. Reset puts the ship back, fills both gauges,
 * cuts the pool to one inactive entry and refills it with rocks through NewSphere. Because growing
 * may move the vector, entries are only reached by index after the entry is taken.
 */
#include "world/pool.h"

#include <cmath>

#include "platform/platform.h"
#include "rules/field.h"
#include "rules/numbers.h"
#include "rules/trig.h"

namespace zodavezo {
namespace {

// Returns the lowest free index, growing the pool when every entry is in use.
int16_t TakeFreeEntry(GameState& game) {
  for (int16_t i = 0; i <= game.sphereTop; ++i) {
    if (!game.spheres[static_cast<size_t>(i)].active) return i;
  }
  // Growth doubles the entry count: 1 entry becomes 2, then 4, 8 and so on, keeping the pool at
  // sphereTop + 1 entries; the first new index is returned.
  const int16_t first_new = static_cast<int16_t>(game.sphereTop + 1);
  game.sphereTop = static_cast<int16_t>(game.sphereTop * 2 + 1);
  game.spheres.resize(static_cast<size_t>(game.sphereTop) + 1);
  return first_new;
}

}  // namespace

void NewSphere(GameState& game, Platform& platform, uint8_t sType, float x, float y, double dir,
               double vel, int16_t size) {
  // The entry is taken before the reference below is formed, so a resize here cannot leave that
  // reference dangling.
  const int16_t i = TakeFreeEntry(game);
  // The int -1 compares equal to the float -1, so a real coordinate of -1 cannot be asked for: it
  // always means random.
  if (x == kPickRandom) x = ToF32(double{platform.RandomUnit()} * kFieldWidth);
  if (y == kPickRandom) y = ToF32(double{platform.RandomUnit()} * kFieldHeight);
  if (dir == kPickRandom) dir = double{platform.RandomUnit()} * 2 * kPi;
  if (vel == kPickRandom) vel = double{platform.RandomUnit()} * 70;
  if (size == kPickRandom) size = RoundToInt16(13 + double{platform.RandomUnit()} * 5);

  Sphere& s = game.spheres[static_cast<size_t>(i)];
  s.x = x;
  s.y = y;
  s.vx = ToF32(Cos(dir) * vel);
  s.vy = ToF32(Sin(dir) * vel);
  s.sType = sType;
  s.size = size;
  s.dir = dir;
  // A free entry keeps whatever it last held, so life is reset to 0 (no limit) for a rock.
  s.life = 0;
  if (sType == kShot) {
    s.size = 2;  // pixels
    s.life = 5;  // seconds
  }
  s.active = true;
}

void Reset(GameState& game, Platform& platform) {
  game.ship.x = ToF32(static_cast<double>(IntDiv(kFieldWidth, 2)));
  game.ship.y = ToF32(static_cast<double>(IntDiv(kFieldHeight, 2)));
  game.ship.angle = 0;
  game.ship.vx = 0;
  game.ship.vy = 0;
  game.gunEnergy = 100;
  game.fuel = 100;

  // One default, inactive entry with sphereTop 0 keeps the rule that the pool holds sphereTop + 1
  // entries.
  game.spheres.assign(1, Sphere{});
  game.sphereTop = 0;

  // From 5 to 15; the loop runs inclusive, so a draw of 0.5 gives 10 and makes 11 rocks, growing
  // the pool through 2, 4, 8 and 16 entries as needed.
  const int64_t last_rock = RoundToInt(double{platform.RandomUnit()} * 10 + 5);
  for (int64_t i = 0; i <= last_rock; ++i) NewSphere(game, platform, kRock);
}

}  // namespace zodavezo
