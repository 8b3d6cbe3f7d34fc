#include "world/fudge_angle.h"

#include <cmath>
#include <optional>

#include "rules/numbers.h"
#include "rules/trig.h"

namespace zodavezo {
namespace {

constexpr int kDegreesInTurn = 360;
constexpr double kDegreesInHalfTurn = 180;

// Scales (x, y) to unit length in place. Fails, leaving them as they were,
// when the length is 0 or anything is not finite: that pass of the search is
// then skipped rather than letting a NaN distance take part.
bool Normalise(double& x, double& y) {
  const double length = std::sqrt(x * x + y * y);
  if (length == 0 || !std::isfinite(length)) return false;
  const double unit_x = x / length;
  const double unit_y = y / length;
  if (!std::isfinite(unit_x) || !std::isfinite(unit_y)) return false;
  x = unit_x;
  y = unit_y;
  return true;
}

// One pass of the search: the distance, as a 32-bit float, from the unit
// vector of (x, y) to the point of heading b on the unit circle. The vector
// is normalised again in every pass; after the first it is already unit.
std::optional<float> MeasurePass(double& x, double& y, double b) {
  if (!Normalise(x, y)) return std::nullopt;
  const double dx = x - Cos(b);
  const double dy = y - Sin(b);
  const float d = ToF32(std::sqrt(dx * dx + dy * dy));
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

double FudgeAngle(double x, double y) {
  double best_b = 0;
  std::optional<float> best_d;
  for (int a = 0; a < kDegreesInTurn; ++a) {
    const double b = a * kPi / kDegreesInHalfTurn;
    const std::optional<float> d = MeasurePass(x, y, b);
    // Strictly smaller only: among equal distances the lowest degree stays.
    if (d && (!best_d || *d < *best_d)) {
      best_d = d;
      best_b = b;
    }
  }
  return best_b;
}

}  // namespace zodavezo
