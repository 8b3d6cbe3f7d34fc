#include "rules/trig.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "rules/bit_copy.h"

namespace zodavezo {
namespace {

// Results are carried as unevaluated sums hi + lo ("double-double") and
// rounded once at the end; that single rounding is what makes them match the
// correctly rounded value.
struct DD {
  double hi;
  double lo;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// a + b = s.hi + s.lo exactly, for any a and b.
DD TwoSum(double a, double b) {
  const double s = a + b;
  const double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// The same when |a| >= |b| (or a == 0).
DD FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b = p.hi + p.lo exactly (Dekker), without fused multiply-add.
DD TwoProd(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1 cuts a double in two 26-bit halves.
  const double a_big = kSplitter * a;
  const double a_hi = a_big - (a_big - a);
  const double a_lo = a - a_hi;
  const double b_big = kSplitter * b;
  const double b_hi = b_big - (b_big - b);
  const double b_lo = b - b_hi;
  const double p = a * b;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

DD Mul(DD a, DD b) {
  DD p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return FastTwoSum(p.hi, p.lo);
}

// Only used where a and b do not nearly cancel.
DD Add(DD a, DD b) {
  DD s = TwoSum(a.hi, b.hi);
  s.lo += a.lo + b.lo;
  return FastTwoSum(s.hi, s.lo);
}

DD Neg(DD a) { return {-a.hi, -a.lo}; }

// The nearest double to the exact sum.
double Round(DD a) { return a.hi + a.lo; }

constexpr DD kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD kPiDD = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD kQuarterPi = {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};
constexpr DD kThreeQuarterPi = {0x1.2d97c7f3321d2p+1, 0x1.a79394c9e8a0ap-54};
constexpr DD kSixth = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr DD kThird = {0x1.5555555555555p-2, 0x1.5555555555555p-56};

// ---------------------------------------------------------------------------
// Argument reduction: x = q * pi/2 + r with |r| <= about pi/4, r as hi + lo.

struct Reduced {
  int quadrant;  // q mod 4
  DD r;
};

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// pi/2 cut into two 21-bit pieces, so k * piece is exact for |k| < 2^32,
// followed by the rest of pi/2 to about 210 bits.
constexpr double kHalfPi1 = 0x1.921fb00000000p+0;
constexpr double kHalfPi2 = 0x1.5110b00000000p-22;
constexpr double kHalfPiTail1 = 0x1.18469898cc517p-44;
constexpr double kHalfPiTail2 = 0x1.b839a252049c1p-104;
constexpr double kHalfPiTail3 = 0x1.14cf98e804178p-160;

// Below this, k < 2^31 and the Cody-Waite reduction is exact enough.
constexpr double kCodyWaiteLimit = 0x1p31;

Reduced ReduceCodyWaite(double x) {
  const double k = std::rint(x * kTwoOverPi);
  // Both subtractions are exact: the 21-bit pieces keep the products exact
  // and the differences fit in 53 bits over the whole range.
  const double s = (x - k * kHalfPi1) - k * kHalfPi2;
  // s is within ~2^-13 of r; what is left to subtract is summed error-free,
  // so r keeps full relative accuracy even when x is near a multiple of pi/2.
  const DD p1 = TwoProd(k, kHalfPiTail1);
  const DD p2 = TwoProd(k, kHalfPiTail2);
  const DD h1 = TwoSum(s, -p1.hi);
  const DD h2 = TwoSum(h1.hi, -p1.lo);
  const DD h3 = TwoSum(h2.hi, -p2.hi);
  const double lo = ((h1.lo + h2.lo) + (h3.lo - p2.lo)) - k * kHalfPiTail3;
  return {static_cast<int>(static_cast<int64_t>(k) & 3), TwoSum(h3.hi, lo)};
}

// Bits of 2/pi after the binary point, most significant first; enough for
// the largest doubles plus a 256-bit window.
constexpr int kTwoOverPiWords = 20;
constexpr uint64_t kTwoOverPiBits[kTwoOverPiWords] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041, 0xFE5163ABDEBBC561,
    0xB7246E3A424DD2E0, 0x06492EEA09D1921C, 0xFE1DEB1CB129A73E, 0xE88235F52EBB4484,
    0xE99C7026B45F7E41, 0x3991D639835339F4, 0x9C845F8BBDF9283B, 0x1FF897FFDE05980F,
    0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D, 0x7527BAC7EBE5F17B,
    0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08, 0x56033046FC7B6BAB, 0xF0CFBC209AF4361D,
};

// 64 bits of 2/pi starting at bit `first` (bit 1 is the first after the
// point); bits before the point are zero.
uint64_t TwoOverPiBits(int first) {
  auto word = [](int n) { return n < 0 || n >= kTwoOverPiWords ? 0 : kTwoOverPiBits[n]; };
  const int pos = first - 1 + 64 * 4;  // offset keeps the division non-negative
  const int n = pos / 64 - 4;
  const int shift = pos % 64;
  if (shift == 0) return word(n);
  return (word(n) << shift) | (word(n + 1) >> (64 - shift));
}

// Full 128-bit product of two 64-bit integers, from 32-bit halves.
void Mul64(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo) {
  constexpr uint64_t kLow32 = 0xffffffffu;
  const uint64_t a0 = a & kLow32, a1 = a >> 32, b0 = b & kLow32, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t mid = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  lo = (mid << 32) | (p00 & kLow32);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// Payne-Hanek reduction of a finite |x| >= 2^31 in integer arithmetic. With
// x = m * 2^e (m a 53-bit integer), bits of 2/pi weighing 2^(-e+1) or more
// only add multiples of 4 to x * 2/pi, so a 256-bit window of the following
// bits gives the quadrant and a fraction with 190+ significant bits.
Reduced ReducePayneHanek(double x) {
  const auto bits = BitCopy<uint64_t>(x);
  constexpr uint64_t kMantissaMask = (uint64_t{1} << 52) - 1;
  const uint64_t m = (bits & kMantissaMask) | (uint64_t{1} << 52);
  const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;

  // V = m * window mod 2^256, as words v[3] (top) .. v[0]; the window's
  // top bit has weight 2 in x * 2/pi, so v has 2 integer bits.
  uint64_t v[4];
  uint64_t carry_hi = 0;
  for (int i = 0; i < 4; ++i) {
    uint64_t hi, lo;
    Mul64(m, TwoOverPiBits(e - 1 + 64 * (3 - i)), hi, lo);
    v[i] = lo + carry_hi;
    carry_hi = hi + (v[i] < lo ? 1 : 0);  // hi < 2^53, so this cannot overflow
  }
  int quadrant = static_cast<int>(v[3] >> 62);
  constexpr uint64_t kFractionMask = (uint64_t{1} << 62) - 1;
  v[3] &= kFractionMask;

  // A fraction of half or more is the next quadrant minus (1 - fraction).
  const bool negative = (v[3] >> 61) != 0;
  if (negative) {
    uint64_t borrow = 1;
    for (uint64_t& word : v) {
      word = ~word + borrow;
      borrow = (borrow != 0 && word == 0) ? 1 : 0;
    }
    v[3] &= kFractionMask;
    quadrant = (quadrant + 1) & 3;
  }

  // Normalise so the top bit of v[3] is set, then take 106 bits.
  int scale = -254;  // the fraction is v * 2^-254
  while (v[3] == 0) {
    if ((v[2] | v[1] | v[0]) == 0) return {quadrant, {0.0, 0.0}};
    v[3] = v[2], v[2] = v[1], v[1] = v[0], v[0] = 0;
    scale -= 64;
  }
  const int shift = std::countl_zero(v[3]);
  if (shift != 0) {
    v[3] = (v[3] << shift) | (v[2] >> (64 - shift));
    v[2] = (v[2] << shift) | (v[1] >> (64 - shift));
  }
  scale -= shift;
  const uint64_t top = v[3] >> 11;
  const uint64_t next = ((v[3] & 0x7ff) << 42) | (v[2] >> 22);
  const DD fraction = {std::ldexp(static_cast<double>(top), scale + 203),
                       std::ldexp(static_cast<double>(next), scale + 150)};
  const DD r = Mul(fraction, kHalfPi);
  return {quadrant, negative ? Neg(r) : r};
}

// Precondition: x finite.
Reduced Reduce(double x) {
  const double ax = std::fabs(x);
  if (ax <= kQuarterPi.hi) return {0, {x, 0.0}};
  if (ax < kCodyWaiteLimit) return ReduceCodyWaite(x);
  const Reduced r = ReducePayneHanek(ax);
  if (x > 0) return r;
  return {(4 - r.quadrant) & 3, Neg(r.r)};
}

// ---------------------------------------------------------------------------
// sin and cos of the reduced angle: r = a + t with a = j/64 from a table of
// sin a and cos a, |t| <= 1/128, and short Taylor series for t.

constexpr double kStep = 64.0;
struct SinCosRow {
  double sin_hi, sin_lo, cos_hi, cos_lo;
};
// sin(j/64) and cos(j/64) for j = 0..51, each as hi + lo.
constexpr SinCosRow kSinCos[] = {
    {0.0, 0.0, 0x1.0000000000000p+0, 0.0},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57},
    {0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55},
    {0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e4040p-1, -0x1.76236434bec37p-55},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57},
    {0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d50p-1, -0x1.892111312e828p-55},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56},
    {0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56},
    {0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56, 0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58},
};

struct Angle {
  DD sin_a, cos_a;  // sin and cos of the table angle a
  DD sin_t;         // sin t
  DD cos_t_m1;      // cos t - 1, kept apart from 1 to keep its low bits
};

// Precondition: r.hi >= 0.
Angle SplitAngle(DD r) {
  const int j = static_cast<int>(r.hi * kStep + 0.5);
  const SinCosRow& row = kSinCos[j];
  // r.hi - a is exact (Sterbenz) and at least an ulp of r.hi unless zero, so
  // renormalising keeps t.lo below an ulp of t.hi; the tails below rely on it.
  const DD t = FastTwoSum(r.hi - j / kStep, r.lo);

  DD t2 = TwoProd(t.hi, t.hi);
  t2.lo += 2.0 * t.hi * t.lo;
  const double z = t2.hi + t2.lo;
  // Terms beyond t^3 and t^2 are below 2^-28 relative and need only double.
  const double sin_tail = z * (1.0 / 120 - z * (1.0 / 5040 - z * (1.0 / 362880)));
  const double cos_tail = z * z * (1.0 / 24 - z * (1.0 / 720 - z * (1.0 / 40320)));

  // sin t = t + t^3 * (-1/6 + sin_tail)
  DD c = TwoSum(-kSixth.hi, sin_tail);
  c.lo -= kSixth.lo;
  const DD cube_term = Mul(Mul(t, t2), c);
  DD sin_t = TwoSum(t.hi, cube_term.hi);
  sin_t.lo += t.lo + cube_term.lo;

  // cos t - 1 = -t^2/2 + cos_tail
  DD cos_t_m1 = TwoSum(-0.5 * t2.hi, cos_tail);
  cos_t_m1.lo -= 0.5 * t2.lo;

  return {{row.sin_hi, row.sin_lo}, {row.cos_hi, row.cos_lo}, sin_t, cos_t_m1};
}

// first + rest, rounded once.
double RoundSum(DD first, DD rest) {
  const DD s = TwoSum(first.hi, rest.hi);
  return s.hi + (s.lo + (first.lo + rest.lo));
}

// sin(a + t) = sin a + (cos a * sin t + sin a * (cos t - 1))
double SinKernel(DD r) {
  const bool negative = r.hi < 0;
  const Angle g = SplitAngle(negative ? Neg(r) : r);
  const double s = RoundSum(g.sin_a, Add(Mul(g.cos_a, g.sin_t), Mul(g.sin_a, g.cos_t_m1)));
  return negative ? -s : s;
}

// cos(a + t) = cos a + (cos a * (cos t - 1) - sin a * sin t)
double CosKernel(DD r) {
  const Angle g = SplitAngle(r.hi < 0 ? Neg(r) : r);
  return RoundSum(g.cos_a, Add(Mul(g.cos_a, g.cos_t_m1), Neg(Mul(g.sin_a, g.sin_t))));
}

// ---------------------------------------------------------------------------
// atan of z in [0, 1]: atan z = atan b + atan w with b = j/64 from a table and
// w = (z - b) / (1 + z b), |w| <= 1/128.

// atan(j/64) for j = 0..64, as hi + lo.
constexpr DD kAtan[] = {
    {0.0, 0.0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// Precondition: 0 <= z.hi <= 1.
DD AtanUnit(DD z) {
  const int j = static_cast<int>(z.hi * kStep + 0.5);
  DD w = z;
  if (j != 0) {
    const double b = j / kStep;
    const DD num = TwoSum(z.hi - b, z.lo);  // z.hi - b is exact (Sterbenz)
    const DD zb = TwoProd(z.hi, b);
    DD den = FastTwoSum(1.0, zb.hi);
    den.lo += zb.lo + z.lo * b;
    // num / den to ~2^-104: one quotient digit, then the exact remainder.
    const double q = num.hi / den.hi;
    const DD qd = TwoProd(q, den.hi);
    const double rem = (((num.hi - qd.hi) - qd.lo) + num.lo) - q * den.lo;
    w = FastTwoSum(q, rem / den.hi);
  }
  DD w2 = TwoProd(w.hi, w.hi);
  w2.lo += 2.0 * w.hi * w.lo;
  const double u = w2.hi + w2.lo;
  // Terms beyond w^3 are below 2^-30 relative and need only double.
  const double tail = u * (1.0 / 5 - u * (1.0 / 7 - u * (1.0 / 9 - u * (1.0 / 11))));
  DD c = TwoSum(-kThird.hi, tail);
  c.lo -= kThird.lo;
  const DD cube_term = Mul(Mul(w, w2), c);
  DD atan_w = TwoSum(w.hi, cube_term.hi);
  atan_w.lo += w.lo + cube_term.lo;
  return j == 0 ? FastTwoSum(atan_w.hi, atan_w.lo) : Add(kAtan[j], atan_w);
}

// a - b, for a >= 2b >= 0.
DD Sub(DD a, DD b) { return Add(a, Neg(b)); }

// Ratios below this have atan z == z far beyond double precision.
constexpr double kTinyRatio = 0x1p-600;
// Operands are rescaled outside this range so the exact products used for
// the ratio neither overflow nor underflow.
constexpr double kScaleLow = 0x1p-300;
constexpr double kScaleHigh = 0x1p300;

// atan(num / den) for 0 < num <= den < inf.
DD AtanOfRatio(double num, double den) {
  double n = num, d = den;
  if (d > kScaleHigh || d < kScaleLow) {
    int exponent;
    std::frexp(d, &exponent);
    n = std::ldexp(n, -exponent);
    d = std::ldexp(d, -exponent);
  }
  const double q = n / d;
  if (q < kTinyRatio) return {num / den, 0.0};
  const DD qd = TwoProd(q, d);
  const double rem = (n - qd.hi) - qd.lo;  // n - qd.hi is exact (Sterbenz)
  return AtanUnit(FastTwoSum(q, rem / d));
}

// Below these, x^3/6 and x^2/2 are under half an ulp, so sin x rounds to x
// and cos x to 1.
constexpr double kSinIsX = 0x1p-26;
constexpr double kCosIsOne = 0x1p-27;

double WithSign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

}  // namespace

double Sin(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (std::fabs(x) < kSinIsX) return x;  // also keeps the sign of -0
  const Reduced red = Reduce(x);
  switch (red.quadrant) {
    case 0:
      return SinKernel(red.r);
    case 1:
      return CosKernel(red.r);
    case 2:
      return -SinKernel(red.r);
    default:
      return -CosKernel(red.r);
  }
}

double Cos(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (std::fabs(x) < kCosIsOne) return 1.0;
  const Reduced red = Reduce(x);
  switch (red.quadrant) {
    case 0:
      return CosKernel(red.r);
    case 1:
      return -SinKernel(red.r);
    case 2:
      return -CosKernel(red.r);
    default:
      return SinKernel(red.r);
  }
}

double Atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  const bool y_negative = std::signbit(y);
  const bool x_negative = std::signbit(x);
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  constexpr double kInf = std::numeric_limits<double>::infinity();

  DD angle;  // of (|x|, |y|) mirrored to the left half when x is negative
  if (ay == 0) {
    angle = x_negative ? kPiDD : DD{0.0, 0.0};
  } else if (ax == kInf && ay == kInf) {
    angle = x_negative ? kThreeQuarterPi : kQuarterPi;
  } else if (ay == kInf || ax == 0) {
    angle = kHalfPi;
  } else if (ax == kInf) {
    angle = x_negative ? kPiDD : DD{0.0, 0.0};
  } else {
    angle = ay <= ax ? AtanOfRatio(ay, ax) : Sub(kHalfPi, AtanOfRatio(ax, ay));
    if (x_negative) angle = Sub(kPiDD, angle);
  }
  return WithSign(Round(angle), y_negative);
}

}  // namespace zodavezo
