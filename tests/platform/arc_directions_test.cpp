#include "platform/arc_directions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/numbers.h"

namespace zodavezo {
namespace {

// The quick test must give the rule's answer for every direction, most of
// all those on or beside an end ray, where only the rule's own rounding
// decides.
TEST(ArcDirections, AgreesWithTheAngleRuleEverywhere) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double start;
    double span;
  } arcs[] = {
      {0, 0},  // an empty gauge: the start ray alone
      {0, 0.3},
      {0, kPi / 4},  // the diagonal is an end ray
      {0, kPi / 2},
      {0, kPi - 1e-12},
      {0, kPi},
      {0, 3.141592653589793},
      {0, kPi + 1e-12},
      {0, 4.5},
      {0, 2 * kPi - 1e-9},
      {1.3, 2},
      {-2, 4.5},
      {-kPi, kPi / 2},
      {40, 1},
      {-600, 6},
      {1e8, 1},  // too far out for the quick test
      {nan, 1},
      {0, nan},
  };
  constexpr int kReach = 45;  // pixels: every gauge and more
  for (const auto& arc : arcs) {
    const ArcDirections directions(arc.start, arc.span);
    for (int up = -kReach; up <= kReach; ++up) {
      for (int dx = -kReach; dx <= kReach; ++dx) {
        ASSERT_EQ(directions.Contains(dx, up), WithinArcByAngle(dx, up, arc.start, arc.span))
            << "start " << arc.start << ", span " << arc.span << ", direction (" << dx << ", " << up
            << ")";
      }
    }
  }
}

TEST(ArcDirections, CoversTheQuartersItSpans) {
  const ArcDirections top_half(0, kPi);
  EXPECT_TRUE(top_half.Contains(0, 10));
  EXPECT_FALSE(top_half.Contains(0, -10));
  const ArcDirections three_quarters(0, 1.5 * kPi);
  EXPECT_TRUE(three_quarters.Contains(-10, -1));
  EXPECT_FALSE(three_quarters.Contains(10, -1));
}

}  // namespace
}  // namespace zodavezo
