#include "text/freetype_font.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace zodavezo {
namespace {

TEST(Font, OpensAFaceFromTheFamilyList) {
  std::string error;
  std::unique_ptr<Font> font = Font::Open(&error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_FALSE(font->FamilyName().empty());
  EXPECT_GT(font->TextWidth("Paused", 18), 0);
}

TEST(Font, KeepsEachRenderedGlyphPerSizeAndCharacter) {
  std::string error;
  std::unique_ptr<Font> font = Font::Open(&error);
  ASSERT_NE(font, nullptr) << error;
  const Glyph& first = font->GlyphFor('P', 18);
  EXPECT_EQ(&font->GlyphFor('P', 18), &first);
  EXPECT_NE(&font->GlyphFor('P', 16), &first);
  EXPECT_GT(first.rows, 0);
  EXPECT_GT(first.advance, 0);
  EXPECT_EQ(first.coverage.size(), static_cast<size_t>(first.width) * first.rows);
}

TEST(Font, TextWidthIsTheSumOfTheAdvances) {
  std::string error;
  std::unique_ptr<Font> font = Font::Open(&error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_EQ(font->TextWidth("Exit", 16),
            font->GlyphFor('E', 16).advance + font->GlyphFor('x', 16).advance +
                font->GlyphFor('i', 16).advance + font->GlyphFor('t', 16).advance);
}

// Points FONTCONFIG_FILE at a configuration for the test's life.
class ScopedFontconfigFile {
 public:
  explicit ScopedFontconfigFile(const std::string& path) {
    if (const char* old = getenv("FONTCONFIG_FILE")) old_ = old;
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
  }
  ~ScopedFontconfigFile() {
    if (old_) {
      setenv("FONTCONFIG_FILE", old_->c_str(), 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(Font, WithoutAnyFaceTellsThePlayerWhatToInstall) {
  const std::string config = ::testing::TempDir() + "zodavezo-no-fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  ScopedFontconfigFile scoped(config);
  std::string error;
  EXPECT_EQ(Font::Open(&error), nullptr);
  EXPECT_NE(error.find("fonts-liberation2"), std::string::npos) << error;
}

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
