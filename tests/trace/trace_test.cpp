/*
 * Tests for the trace's text: floats printed as the shortest text that reads back at their own
 * width, non-finite values as quoted words, the quit line, and when a TraceWriter's lines reach
 * the file. The two helpers wrap AppendFloat32 and AppendFloat64 so each case starts from an empty
 * string. The round-trip test needs the standard library's floating-point from_chars and is
 * compiled only where it exists.
 */
#include "trace/trace.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "rules/bit_copy.h"

namespace zodavezo {
namespace {

std::string Float32Text(float value) {
  std::string out;
  AppendFloat32(out, value);
  return out;
}

std::string Float64Text(double value) {
  std::string out;
  AppendFloat64(out, value);
  return out;
}

TEST(Trace, FloatsAreTheShortestTextOfTheirOwnWidth) {
  constexpr float kInf32 = std::numeric_limits<float>::infinity();
  constexpr double kInf64 = std::numeric_limits<double>::infinity();
  const struct {
    float value;
    const char* text;
  } floats[] = {
      {0.1f, "0.1"},  // not 0.10000000149011612, the double it widens to
      {1.0f / 3.0f, "0.33333334"},
      {1000.1f, "1000.1"},
      {8.0f, "8"},
      {-0.0f, "-0"},
      {1e20f, "1e+20"},
      {std::numeric_limits<float>::quiet_NaN(), "\"nan\""},
      {-std::numeric_limits<float>::quiet_NaN(), "\"nan\""},
      {kInf32, "\"inf\""},
      {-kInf32, "\"-inf\""},
  };
  // Shortest is judged at 32 bits, so 1/3 prints with eight digits, -0 keeps its sign, and NaN of
  // either sign prints as "nan" while the infinities keep theirs.
  for (const auto& c : floats) EXPECT_EQ(Float32Text(c.value), c.text);

  const struct {
    double value;
    const char* text;
  } doubles[] = {
      {0.1, "0.1"},
      {double{0.1f}, "0.10000000149011612"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1000.0 + 0.1, "1000.1"},
      {0.2, "0.2"},
      {100, "100"},
      {std::numeric_limits<double>::quiet_NaN(), "\"nan\""},
      {kInf64, "\"inf\""},
      {-kInf64, "\"-inf\""},
  };
  // The same float 0.1f, widened to a double, needs 17 digits here, because the shortest text is
  // judged at 64 bits.
  for (const auto& c : doubles) EXPECT_EQ(Float64Text(c.value), c.text);
}

// Read back by the library's from_chars, which Emscripten's libc++ lacks for
// floating point.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
TEST(Trace, FloatsReadBackExactly) {
  // A fixed seed makes the 10000 bit patterns the same on every run.
  std::mt19937 bits(12345);
  for (int i = 0; i < 10000; ++i) {
    const uint32_t pattern = bits();
    const auto value = BitCopy<float>(pattern);
    // Patterns that are NaN or infinite are skipped, since they print as quoted words that
    // from_chars cannot read.
    if (!std::isfinite(value)) continue;
    const std::string text = Float32Text(value);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // Comparing bits rather than values also catches -0 read back as 0.
    ASSERT_EQ(BitCopy<uint32_t>(back), pattern) << text;
  }
}
#endif

TEST(Trace, QuitLine) {
  std::string out;
  AppendQuitLine(out, 12);
  EXPECT_EQ(out, "{\"quit\":true,\"pass\":12}\n");
}

// Unbuffered, each line is in the file as soon as it is written, for a
// trace that a killed game leaves up to its last pass; buffered, the lines
// wait for a flush.
TEST(Trace, UnbufferedWritesEachLineAtOnce) {
  const std::string line = "{\"quit\":true,\"pass\":3}\n";
  // The writer is tried once unbuffered (0 bytes) and once with one block of buffer.
  for (const size_t buffer_bytes : {size_t{0}, TraceWriter::kBlockBytes}) {
    SCOPED_TRACE(buffer_bytes);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
      TraceWriter trace(file, buffer_bytes);
      trace.WriteQuit(3);
      // ftell shows what has reached the file: the whole line when unbuffered, nothing yet when
      // buffered.
      EXPECT_EQ(std::ftell(file), buffer_bytes == 0 ? static_cast<long>(line.size()) : 0);
      EXPECT_TRUE(trace.Flush());
    }
    EXPECT_EQ(std::ftell(file), static_cast<long>(line.size()));
    std::fclose(file);
  }
}

}  // namespace
}  // namespace zodavezo
