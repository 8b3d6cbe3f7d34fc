#include "platform/arc_directions.h"

#include <cmath>

#include "rules/numbers.h"
#include "rules/trig.h"

namespace zodavezo {

namespace {

constexpr double kFullTurn = 2 * kPi;  // radians
// A direction whose sine of its angle to an end ray's line is below this
// is decided by its angle. The cross products err by a few 1e-16 of the
// direction's length, and the rule's angle by a few units in the last place
// of the arc's ends: far below this margin while the ends stay within
// kQuickLimit of zero.
constexpr double kSideMargin = 1e-9;
constexpr double kQuickLimit = 1024;  // radians

}  // namespace

bool WithinArcByAngle(int64_t dx, int64_t up, double start, double span) {
  double turn =
      std::fmod(Atan2(static_cast<double>(up), static_cast<double>(dx)) - start, kFullTurn);
  if (turn < 0) turn += kFullTurn;
  return turn <= span;
}

ArcDirections::ArcDirections(double start, double span)
    : start_(start),
      span_(span),
      angles_only_(!(std::abs(start) <= kQuickLimit && std::abs(start + span) <= kQuickLimit &&
                     span >= 0 && span < kFullTurn)),
      start_x_(Cos(start)),
      start_y_(Sin(start)),
      end_x_(Cos(start + span)),
      end_y_(Sin(start + span)) {}

bool ArcDirections::Contains(int64_t dx, int64_t up) const {
  if (angles_only_) return WithinArcByAngle(dx, up, start_, span_);
  const double x = static_cast<double>(dx);
  const double y = static_cast<double>(up);
  const double margin = kSideMargin * (std::abs(x) + std::abs(y));
  const double past_start = start_x_ * y - start_y_ * x;  // > 0: counter-clockwise of it
  const double before_end = end_y_ * x - end_x_ * y;      // > 0: clockwise of it
  if (!(std::abs(past_start) > margin && std::abs(before_end) > margin)) {
    return WithinArcByAngle(dx, up, start_, span_);
  }
  // Up to half a turn the arc is where both half-planes meet; beyond it,
  // the two together.
  return span_ <= kPi ? (past_start > 0 && before_end > 0) : (past_start > 0 || before_end > 0);
}

}  // namespace zodavezo
