/*
 * Checks NextCodePoint, which reads one character of UTF-8 text at *pos and moves *pos past it.
 * Well-formed sequences of one to four bytes give their code point and length. A byte that does
 * not begin a complete sequence is returned as its own byte value and advances the position by
 * one.
 */
#include "platform/glyphs.h"

#include <gtest/gtest.h>

namespace zodavezo {
namespace {

struct Decoding {
  const char* text;
  char32_t code;
  size_t length;
};

class NextCodePointTest : public ::testing::TestWithParam<Decoding> {};

TEST_P(NextCodePointTest, DecodesUtf8AndKeepsStrayBytes) {
  size_t pos = 0;
  EXPECT_EQ(NextCodePoint(GetParam().text, &pos), GetParam().code);
  EXPECT_EQ(pos, GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Bytes, NextCodePointTest,
                         ::testing::Values(Decoding{"A", U'A', 1}, Decoding{"\xC3\xA9", 0xE9, 2},
                                           Decoding{"\xE2\x82\xAC", 0x20AC, 3},
                                           Decoding{"\xF0\x9F\x9A\x80", 0x1F680, 4},
                                           Decoding{"\xE9t", 0xE9, 1},
                                           Decoding{"\xE2\x82", 0xE2, 1},
                                           Decoding{"\xC3(", 0xC3, 1}));

}  // namespace
}  // namespace zodavezo
