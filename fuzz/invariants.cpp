/*
 * Checks a game state and its pacing against the bounds the rules keep, returning a message for
 * the first bound broken or an empty string. BrokenInvariant tries the ship, the two gauges, the
 * shot clock, the menu index, the sphere pool and the pacing in turn, and stops at the first
 * non-empty message. The pool check also weighs the pool's size against the peak number of entries
 * active at once, as reported by the caller. Each helper builds a message only when something
 * fails.
 */
#include "invariants.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "rules/field.h"

namespace zodavezo {
namespace {

constexpr double kFullGauge = 100;
constexpr double kMaxFrameTime = 0.2;  // seconds: the loop's cap
constexpr double kShotLife = 5;        // seconds a shot starts with
constexpr int kMenuEntries = 3;

std::string Named(std::string_view what, double value) {
  return std::string(what) + " is " + std::to_string(value);
}

// Finite, and inside [0, edge]: wrapping puts a position on the edge itself.
bool InsideEdge(double position, int edge) {
  return std::isfinite(position) && position >= 0 && position <= edge;
}

std::string BrokenNumber(std::string_view what, double value) {
  // Only NaN is flagged here, so an infinite value passes, unlike positions, which must be finite.
  return std::isnan(value) ? std::string(what) + " is NaN" : "";
}

// Only a broken entry pays for its message: this runs on every entry of
// every pass.
std::string BrokenSphere(const Sphere& s, size_t index) {
  const auto what = [index](std::string_view field) {
    return "spheres[" + std::to_string(index) + "]." + std::string(field);
  };
  // A free entry keeps what it held when it was freed, and was inside then.
  if (!InsideEdge(s.x, kFieldWidth)) return Named(what("x"), s.x);
  if (!InsideEdge(s.y, kFieldHeight)) return Named(what("y"), s.y);
  if (std::isnan(s.vx)) return what("vx") + " is NaN";
  if (std::isnan(s.vy)) return what("vy") + " is NaN";
  if (std::isnan(s.dir)) return what("dir") + " is NaN";
  if (std::isnan(s.life)) return what("life") + " is NaN";
  // Only active shots are held to their starting life, while rocks and free entries are not
  // checked.
  if (s.active && s.sType == kShot && s.life > kShotLife) return Named(what("life"), s.life);
  return "";
}

// Adding one to a value of the form 2^k−1 clears every set bit, so the AND is zero: 7 gives 8 & 7
// = 0, while 6 gives 7 & 6 = 6; zero passes too.
bool IsPowerOfTwoLessOne(int value) { return value >= 0 && ((value + 1) & value) == 0; }

std::string BrokenPool(const GameState& game, int peak_active) {
  const int top = game.sphereTop;
  if (!IsPowerOfTwoLessOne(top)) return Named("sphereTop", top);
  // The pool must hold exactly sphereTop + 1 entries, so sphereTop is the last index.
  if (game.spheres.size() != static_cast<size_t>(top) + 1) {
    return "the pool has " + std::to_string(game.spheres.size()) + " entries for sphereTop " +
           std::to_string(top);
  }
  // Doubling only when full keeps the size within twice the peak: a peak of 5 allows sphereTop 7
  // (8 entries, not above 10) but not 15 (16 entries).
  if (top + 1 > 2 * peak_active) {
    return "sphereTop " + std::to_string(top) + " with at most " + std::to_string(peak_active) +
           " entries ever active at once";
  }
  for (size_t i = 0; i < game.spheres.size(); ++i) {
    std::string broken = BrokenSphere(game.spheres[i], i);
    if (!broken.empty()) return broken;
  }
  return "";
}

std::string BrokenShip(const Ship& ship) {
  if (!InsideEdge(ship.x, kFieldWidth)) return Named("ship.x", ship.x);
  if (!InsideEdge(ship.y, kFieldHeight)) return Named("ship.y", ship.y);
  std::string broken = BrokenNumber("ship.vx", ship.vx);
  if (broken.empty()) broken = BrokenNumber("ship.vy", ship.vy);
  if (broken.empty()) broken = BrokenNumber("ship.angle", ship.angle);
  return broken;
}

std::string BrokenGauge(std::string_view what, double level) {
  // A NaN level fails both comparisons and is reported.
  return level >= 0 && level <= kFullGauge ? "" : Named(what, level);
}

std::string BrokenPacing(const Pacing& pacing) {
  // Written negated so that a NaN frameTime fails as well.
  if (!(pacing.frameTime >= 0 && pacing.frameTime <= kMaxFrameTime)) {
    return Named("frameTime", pacing.frameTime);
  }
  for (const auto& [field, value] :
       {std::pair<const char*, double>{"lastFrameTime", pacing.lastFrameTime},
        {"nextTallyTime", pacing.nextTallyTime},
        {"menuDueTime", pacing.menuDueTime}}) {
    std::string broken = BrokenNumber(field, value);
    if (!broken.empty()) return broken;
  }
  return "";
}

}  // namespace

// Scans every entry, free ones included, counting those marked active.
int ActiveEntries(const GameState& game) {
  int active = 0;
  for (const Sphere& s : game.spheres) active += s.active ? 1 : 0;
  return active;
}

std::string BrokenInvariant(const GameState& game, const Pacing& pacing, int peak_active) {
  std::string broken = BrokenShip(game.ship);
  if (broken.empty()) broken = BrokenGauge("fuel", game.fuel);
  if (broken.empty()) broken = BrokenGauge("gunEnergy", game.gunEnergy);
  if (broken.empty()) broken = BrokenNumber("nextShotTime", game.nextShotTime);
  // Checked whether or not the menu is open, and the index must always be one of the three
  // entries.
  if (broken.empty() && (game.menuIndex < 0 || game.menuIndex >= kMenuEntries)) {
    broken = Named("menuIndex", game.menuIndex);
  }
  if (broken.empty()) broken = BrokenPool(game, peak_active);
  if (broken.empty()) broken = BrokenPacing(pacing);
  return broken;
}

}  // namespace zodavezo
