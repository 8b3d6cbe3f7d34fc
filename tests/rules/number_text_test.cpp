/*
 * Checks that FormatShortest writes the same bytes as std::to_chars's shortest round-trip form,
 * for doubles and floats, over reproducible random bit patterns and a list of edge values. It also
 * checks that ReadPlainDecimal reads fixed-notation text as std::from_chars does. These
 * comparisons build only where the library provides floating-point to_chars. Everywhere,
 * WriteShortest is held to fixed expected strings, and ReadPlainDecimal must refuse all but digits
 * with one inner point.
 */
#include "rules/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "rules/bit_copy.h"

namespace zodavezo {
namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <typename Real>
std::string Portable(Real value) {
  // The buffer is left unset; only the range up to the pointer the formatter returns is copied
  // into the string.
  char text[kShortestDecimalChars];
  return std::string(text, FormatShortest(text, value));
}

// Bit patterns from splitmix64: every exponent, sign and mantissa alike, the
// same sequence on every system.
class BitPatterns {
 public:
  uint64_t Next() {
    // Each call adds a fixed increment to the state and scrambles the sum, so the output depends
    // only on how many calls came before.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

 private:
  // A fixed seed, with each test making its own generator, so every run on every system draws the
  // same sequence from its start.
  uint64_t state_ = 20240601;
};

// Where the forms change (fixed or scientific, a third exponent digit), the
// extremes, powers of two whose next value down is nearer, and ties.
std::vector<double> EdgeDoubles() {
  // 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so it rounds to 2^53; 5e-324 is
  // the smallest subnormal.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                0.2,
                                0.3,
                                1e-3,
                                1e-4,
                                1e-5,
                                1234e-7,
                                1234e-8,
                                1e4,
                                1e5,
                                123456e5,
                                123456e6,
                                1e15,
                                1e16,
                                1e22,
                                1e23,
                                9007199254740993.0,
                                std::ldexp(1.0, 60),
                                std::ldexp(1.0, 54),
                                5e-324,
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                1000.0,
                                0.005,
                                1000.1,
                                2.5,
                                0.5};
  // Every power of two a double holds exactly, from the smallest subnormal 2^-1074 up to 2^1023.
  for (int exponent = -1074; exponent <= 1023; ++exponent)
    values.push_back(std::ldexp(1.0, exponent));
  // The range runs past both ends: 1e-330 underflows to zero and 1e310 overflows to infinity. Each
  // power is paired with its neighbour toward zero.
  for (int exponent = -330; exponent <= 310; ++exponent) {
    values.push_back(std::pow(10.0, exponent));
    values.push_back(std::nextafter(std::pow(10.0, exponent), 0.0));
  }
  return values;
}

template <typename Real>
std::string Library(Real value) {
  char text[kShortestDecimalChars];
  // With no format argument, to_chars writes the shortest text that reads back to the same value;
  // its ptr ends that text, and its error code is not read.
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A trace that differs by one byte between systems fails their comparison,
// so the portable code must be the library's, byte for byte.
TEST(NumberText, PortableEqualsLibraryForRandomDoubles) {
  BitPatterns patterns;
  for (int i = 0; i < 1'500'000; ++i) {
    // Any 64-bit pattern is taken as a double, so NaNs, infinities, subnormals and both zeros all
    // come up.
    const double value = BitCopy<double>(patterns.Next());
    ASSERT_EQ(Portable(value), Library(value)) << std::hexfloat << value;
  }
}

TEST(NumberText, PortableEqualsLibraryForRandomFloats) {
  BitPatterns patterns;
  for (int i = 0; i < 2'000'000; ++i) {
    // One draw gives two floats, its low and high 32 bits, so 4,000,000 floats in all.
    const uint64_t two = patterns.Next();
    for (const uint32_t bits : {static_cast<uint32_t>(two), static_cast<uint32_t>(two >> 32)}) {
      const float value = BitCopy<float>(bits);
      ASSERT_EQ(Portable(value), Library(value)) << std::hexfloat << value;
    }
  }
}

TEST(NumberText, PortableEqualsLibraryAtTheEdges) {
  for (const double value : EdgeDoubles()) {
    EXPECT_EQ(Portable(value), Library(value)) << std::hexfloat << value;
    // Narrowing rounds to the nearest float: values past float's range become infinity and the
    // tiniest become zero.
    const float narrow = static_cast<float>(value);
    EXPECT_EQ(Portable(narrow), Library(narrow)) << std::hexfloat << narrow;
    EXPECT_EQ(Portable(std::nextafter(narrow, 0.0f)), Library(std::nextafter(narrow, 0.0f)));
  }
  // Patterns 0 to 99999 are +0 followed by the smallest positive subnormals, each a multiple of
  // 2^-149.
  for (uint32_t bits = 0; bits < 100000; ++bits) {  // the smallest subnormal floats
    const float value = BitCopy<float>(bits);
    ASSERT_EQ(Portable(value), Library(value)) << bits;
  }
}

TEST(NumberText, ReadsPlainDecimalsAsTheLibrary) {
  for (const std::string& text : std::vector<std::string>{
           "0", "1000", "0.005", "12.5", "0.1", "9007199254740993", "1" + std::string(400, '0'),
           "0." + std::string(320, '0') + "1", "0." + std::string(400, '0') + "1"}) {
    // Both start at -1. from_chars leaves its value alone when it fails, so on a refusal ours must
    // also stay unchanged for the bits to match.
    double ours = -1;
    double library = -1;
    const bool read = ReadPlainDecimal(text, &ours);
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), library, std::chars_format::fixed);
    EXPECT_EQ(read, result.ec == std::errc()) << text;
    // Bits are compared, not values, so a wrong sign of zero or a one-ulp difference is caught.
    EXPECT_EQ(BitCopy<uint64_t>(ours), BitCopy<uint64_t>(library)) << text;
  }
}
#endif

template <typename Real>
std::string Written(Real value) {
  char text[kShortestDecimalChars];
  return std::string(text, WriteShortest(text, value));
}

// What every system must print, the library's to_chars or not.
TEST(NumberText, WritesTheShortestText) {
  EXPECT_EQ(Written(0.1), "0.1");
  EXPECT_EQ(Written(-0.0), "-0");
  // The expected strings take the shorter of fixed and scientific, fixed on a tie, with at least
  // two exponent digits. For example, 0.001 and 1e-03 are five characters each, so fixed; 1e-04
  // beats 0.0001.
  EXPECT_EQ(Written(1e-5), "1e-05");
  EXPECT_EQ(Written(1e-3), "0.001");
  EXPECT_EQ(Written(1e-4), "1e-04");
  EXPECT_EQ(Written(1e16), "1e+16");
  // Here 12345600000 and 1.23456e+10 are 11 characters each, so fixed wins; one more zero makes
  // fixed 12 characters against 11.
  EXPECT_EQ(Written(123456e5), "12345600000");
  EXPECT_EQ(Written(123456e6), "1.23456e+11");
  EXPECT_EQ(Written(std::ldexp(1.0, 60)), "1152921504606846976");
  EXPECT_EQ(Written(134217728.0f), "134217728");
  EXPECT_EQ(Written(5e-324), "5e-324");
  EXPECT_EQ(Written(std::numeric_limits<double>::max()), "1.7976931348623157e+308");
  EXPECT_EQ(Written(0.1f), "0.1");
  EXPECT_EQ(Written(16777216.0f), "16777216");
  EXPECT_EQ(Written(1e-45f), "1e-45");
  EXPECT_EQ(Written(std::numeric_limits<float>::infinity()), "inf");
}

TEST(NumberText, RefusesAllButPlainDecimals) {
  double value = 7;
  for (const char* text : {"", ".", "-1", "+1", "1e5", " 1", "1 ", "inf", "nan", "0x10", "1.2.3",
                           ".5", "5.", "1..5"}) {
    EXPECT_FALSE(ReadPlainDecimal(text, &value)) << text;
  }
  // The value is still 7 after all fourteen refusals, so a refused read never writes its output.
  EXPECT_EQ(value, 7);
  ASSERT_TRUE(ReadPlainDecimal("0.005", &value));
  EXPECT_EQ(value, 0.005);
}

}  // namespace
}  // namespace zodavezo
