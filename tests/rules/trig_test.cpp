#include "rules/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#ifdef __GLIBC__
#include <random>
#endif

#include "rules/bit_copy.h"

namespace zodavezo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTrue0 = 0x1p-1074;  // smallest subnormal

// Correctly rounded values of pi/4, pi/2, 3pi/4 and pi.
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr double kPiRounded = 0x1.921fb54442d18p+1;

uint64_t Bits(double x) { return BitCopy<uint64_t>(x); }

double FromBits(uint64_t bits) { return BitCopy<double>(bits); }

// Equal bit patterns, or both NaN.
::testing::AssertionResult SameBits(double expected, double actual) {
  if (std::isnan(expected) ? std::isnan(actual) : Bits(expected) == Bits(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected " << std::hexfloat << expected << ", got " << actual;
}

TEST(Trig, SinEdgeValues) {
  const struct {
    double x, sin;
  } cases[] = {
      {0.0, 0.0},
      {-0.0, -0.0},
      {kTrue0, kTrue0},
      {-1e-300, -1e-300},
      {0x1p-27, 0x1p-27},
      {kHalfPi, 1.0},
      {-kHalfPi, -1.0},
      {kPiRounded, 0x1.1a62633145c07p-53},  // pi - kPiRounded
      {1e22, -0x1.b453ab76bf397p-1},
      {kMax, 0x1.452fc98b34e97p-8},
      {kInf, kNaN},
      {-kInf, kNaN},
      {kNaN, kNaN},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameBits(c.sin, Sin(c.x))) << "Sin(" << std::hexfloat << c.x << ")";
  }
}

TEST(Trig, CosEdgeValues) {
  const struct {
    double x, cos;
  } cases[] = {
      {0.0, 1.0},
      {-0.0, 1.0},
      {kTrue0, 1.0},
      {0x1p-27, 1.0},
      {kHalfPi, 0x1.1a62633145c07p-54},  // pi/2 - kHalfPi
      {kPiRounded, -1.0},
      {1e22, 0x1.0be2cef01c8f4p-1},
      // The double closest to a multiple of pi/2; glibc's cos is 8 ulps off here.
      {0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
      {kInf, kNaN},
      {-kInf, kNaN},
      {kNaN, kNaN},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameBits(c.cos, Cos(c.x))) << "Cos(" << std::hexfloat << c.x << ")";
  }
}

TEST(Trig, Atan2EdgeValues) {
  const struct {
    double y, x, angle;
  } cases[] = {
      // Signed zeros pick the half-plane.
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0},
      {0.0, -0.0, kPiRounded},
      {-0.0, -0.0, -kPiRounded},
      {0.0, 3.0, 0.0},
      {-0.0, 3.0, -0.0},
      {0.0, -3.0, kPiRounded},
      {-0.0, -3.0, -kPiRounded},
      {3.0, 0.0, kHalfPi},
      {3.0, -0.0, kHalfPi},
      {-3.0, 0.0, -kHalfPi},
      {-3.0, -0.0, -kHalfPi},
      // Infinities.
      {kInf, kInf, kQuarterPi},
      {kInf, -kInf, kThreeQuarterPi},
      {-kInf, kInf, -kQuarterPi},
      {-kInf, -kInf, -kThreeQuarterPi},
      {kInf, 5.0, kHalfPi},
      {-kInf, -5.0, -kHalfPi},
      {5.0, kInf, 0.0},
      {-5.0, kInf, -0.0},
      {5.0, -kInf, kPiRounded},
      {-5.0, -kInf, -kPiRounded},
      // One point in each quadrant.
      {7.0, 7.0, kQuarterPi},
      {7.0, -7.0, kThreeQuarterPi},
      {-7.0, -7.0, -kThreeQuarterPi},
      {-7.0, 7.0, -kQuarterPi},
      // Extreme magnitudes.
      {kMax, kMax, kQuarterPi},
      {kTrue0, kTrue0, kQuarterPi},
      {kTrue0, 1.0, kTrue0},
      {-1e-300, 1e300, -0.0},
      {1e300, -1e-300, kHalfPi},
      {1e-300, -1e300, kPiRounded},
      // NaN.
      {kNaN, 1.0, kNaN},
      {1.0, kNaN, kNaN},
      {kNaN, kInf, kNaN},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameBits(c.angle, Atan2(c.y, c.x)))
        << "Atan2(" << std::hexfloat << c.y << ", " << c.x << ")";
  }
}

// Portable input stream (Knuth's MMIX LCG). std:: distributions may give
// different numbers on each standard library, so they cannot feed a hash
// shared by all platforms.
class Lcg {
 public:
  uint64_t Next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return state_;
  }
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * 0x1p-53);
  }
  int64_t Integer(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>((Next() >> 16) % static_cast<uint64_t>(hi - lo + 1));
  }
  // Any finite double, every exponent equally likely.
  double AnyFinite() {
    for (;;) {
      const double x = FromBits(Next());
      if (std::isfinite(x)) return x;
    }
  }

 private:
  uint64_t state_ = 1;
};

class Fnv1a {
 public:
  void Add(double x) {
    const uint64_t bits = std::isnan(x) ? Bits(kNaN) : Bits(x);
    for (int i = 0; i < 64; i += 8) {
      hash_ = (hash_ ^ ((bits >> i) & 0xff)) * 0x100000001b3u;
    }
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325u;
};

// The same inputs must give the same bits on every platform; this constant is
// the Linux result and the test also runs under Wine and in WebAssembly.
TEST(Trig, PinnedHash) {
  constexpr int kCount = 20000;
  Lcg lcg;
  Fnv1a sin_cos;
  for (int i = 0; i < kCount; ++i) {
    for (const double x : {lcg.Uniform(-100, 100), lcg.Uniform(-1e9, 1e9), lcg.AnyFinite()}) {
      sin_cos.Add(Sin(x));
      sin_cos.Add(Cos(x));
    }
  }
  Fnv1a atan2;
  for (int i = 0; i < kCount; ++i) {
    const double pixel_y = static_cast<double>(lcg.Integer(-4000, 4000));
    const double pixel_x = static_cast<double>(lcg.Integer(-4000, 4000));
    atan2.Add(Atan2(pixel_y, pixel_x));
    const double y = lcg.Uniform(-1e3, 1e3);
    atan2.Add(Atan2(y, lcg.Uniform(-1e3, 1e3)));
    const double any_y = lcg.AnyFinite();
    atan2.Add(Atan2(any_y, lcg.AnyFinite()));
  }
  EXPECT_EQ(sin_cos.value(), 0xe494cdeecc41cdf4u);
  EXPECT_EQ(atan2.value(), 0x5b5f38c7ce1bff40u);
}

#ifdef __GLIBC__
// glibc's sin, cos and atan2 are within 1 ulp on these samples but are not
// correctly rounded: on
// results within about a hundredth of an ulp of a halfway point they may round
// the other way. Measured over these samples (checked against a 113-bit
// reference, which agrees with Sin, Cos and Atan2 on all of them): about 1.4e-3
// of sin and cos results and 0.6e-3 of atan2 results differ, by 1 ulp.
constexpr double kMaxDisagreement = 2e-3;
constexpr int kSamples = 1000000;

uint64_t UlpDistance(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<uint64_t>::max();
  }
  // Orders doubles like integers, with -0 and +0 both at 0.
  auto key = [](double x) {
    const int64_t i = static_cast<int64_t>(Bits(x));
    return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
  };
  const int64_t ka = key(a), kb = key(b);
  return ka > kb ? static_cast<uint64_t>(ka) - static_cast<uint64_t>(kb)
                 : static_cast<uint64_t>(kb) - static_cast<uint64_t>(ka);
}

struct Agreement {
  int64_t count = 0;
  int64_t differ = 0;
  uint64_t max_ulps = 0;
  void Add(double ours, double glibc) {
    ++count;
    const uint64_t ulps = UlpDistance(ours, glibc);
    differ += ulps != 0 ? 1 : 0;
    if (ulps > max_ulps) max_ulps = ulps;
  }
  void Check(const char* name) const {
    EXPECT_LE(max_ulps, 1u) << name;
    EXPECT_LE(static_cast<double>(differ), kMaxDisagreement * static_cast<double>(count))
        << name << ": " << differ << " of " << count << " differ";
  }
};

// Angles the game meets plus the hard ones: tiny, huge, and the doubles next
// to multiples of pi/2.
double SampleAngle(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> heading(-100, 100);
  std::uniform_real_distribution<double> turning(-1e9, 1e9);
  std::uniform_real_distribution<double> unit(-1, 1);
  switch (rng() % 8) {
    case 0:
      return turning(rng);
    case 1:
      return std::ldexp(unit(rng), static_cast<int>(rng() % 1100) - 100);
    case 2: {
      const double multiple = static_cast<double>(rng() % (uint64_t{1} << (rng() % 31)));
      double x = multiple * kHalfPi;
      for (int steps = static_cast<int>(rng() % 5) - 2; steps != 0; steps -= steps > 0 ? 1 : -1) {
        x = std::nextafter(x, steps > 0 ? kInf : -kInf);
      }
      return (rng() & 1) != 0 ? x : -x;
    }
    default:
      return heading(rng);
  }
}

TEST(Trig, SinCosAgreeWithGlibc) {
  std::mt19937_64 rng(20240611);
  Agreement sin, cos;
  const double edges[] = {0.0,
                          -0.0,
                          kTrue0,
                          1e-300,
                          0x1p-26,
                          0x1p31,
                          -0x1p31,
                          kHalfPi,
                          kPiRounded,
                          1e22,
                          kMax,
                          -kMax,
                          kInf,
                          -kInf,
                          kNaN,
                          std::nextafter(kHalfPi, 2.0),
                          std::nextafter(kHalfPi, 1.0)};
  for (const double x : edges) {
    sin.Add(Sin(x), std::sin(x));
    cos.Add(Cos(x), std::cos(x));
  }
  for (int i = 0; i < kSamples; ++i) {
    const double x = SampleAngle(rng);
    sin.Add(Sin(x), std::sin(x));
    cos.Add(Cos(x), std::cos(x));
  }
  sin.Check("sin");
  cos.Check("cos");
}

TEST(Trig, Atan2AgreesWithGlibc) {
  std::mt19937_64 rng(20240612);
  std::uniform_int_distribution<int> pixel(-4000, 4000);
  std::uniform_real_distribution<double> offset(-1e3, 1e3);
  std::uniform_real_distribution<double> unit(-1, 1);
  Agreement atan2;
  for (const double y : {0.0, -0.0, 1.0, -1.0, kTrue0, kMax, kInf, -kInf, kNaN}) {
    for (const double x : {0.0, -0.0, 1.0, -1.0, kTrue0, kMax, kInf, -kInf, kNaN}) {
      atan2.Add(Atan2(y, x), std::atan2(y, x));
    }
  }
  for (int i = 0; i < kSamples; ++i) {
    double y, x;
    switch (i % 4) {
      case 0:
        y = offset(rng), x = offset(rng);
        break;
      case 1: {
        const int exponent = static_cast<int>(rng() % 2000) - 1000;
        y = std::ldexp(unit(rng), exponent);
        x = std::ldexp(unit(rng), exponent + static_cast<int>(rng() % 121) - 60);
        break;
      }
      default:
        y = pixel(rng), x = pixel(rng);
    }
    atan2.Add(Atan2(y, x), std::atan2(y, x));
  }
  atan2.Check("atan2");
}
#endif  // __GLIBC__

}  // namespace
}  // namespace zodavezo
