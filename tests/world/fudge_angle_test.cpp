#include "world/fudge_angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/numbers.h"
#include "rules/trig.h"

namespace zodavezo {
namespace {

double Degrees(double a) { return a * kPi / 180; }

// A direction exactly on a whole degree returns that degree, at any length.
TEST(FudgeAngle, ExactDegrees) {
  for (int a : {0, 1, 45, 90, 179, 180, 270, 359}) {
    const double b = Degrees(a);
    EXPECT_EQ(FudgeAngle(Cos(b), Sin(b)), b) << a;
    EXPECT_EQ(FudgeAngle(Cos(b) * 200, Sin(b) * 200), b) << a;
  }
}

TEST(FudgeAngle, NearestDegreeAcrossZero) {
  EXPECT_EQ(FudgeAngle(1, -0.004), 0);            // -0.23 degrees
  EXPECT_EQ(FudgeAngle(1, -0.01), Degrees(359));  // -0.57 degrees
  EXPECT_EQ(FudgeAngle(-50, 0), Degrees(180));
}

// Half-way between two degrees both distances round to the same 32-bit
// float, and the lower degree wins. Compared in 64-bit, these would go up.
TEST(FudgeAngle, HalfDegreeTieGoesToLowerDegree) {
  struct Case {
    double half_way;
    int expected;
  };
  for (const Case c :
       {Case{0.5, 0}, Case{1.5, 1}, Case{45.5, 45}, Case{180.5, 180}, Case{359.5, 0}}) {
    const double b = Degrees(c.half_way);
    EXPECT_EQ(FudgeAngle(Cos(b), Sin(b)), Degrees(c.expected)) << c.half_way;
  }
}

// Every pass fails when the vector cannot be normalised; the result is 0.
TEST(FudgeAngle, UnmeasurableVectorGivesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FudgeAngle(0, 0), 0);
  EXPECT_EQ(FudgeAngle(-0.0, 0), 0);
  EXPECT_EQ(FudgeAngle(nan, 1), 0);
  EXPECT_EQ(FudgeAngle(-inf, 0), 0);
  EXPECT_EQ(FudgeAngle(1e-200, -1e-200), 0);  // the squares underflow to 0
}

}  // namespace
}  // namespace zodavezo
