/*
 * Tests for Font: opening a face from the family list or from a given FaceFile, keeping rendered
 * glyphs, and measuring text. Each test opens its own font with Font::Open, which returns null and
 * fills the error string when it fails, so every test stops at the null check before using the
 * font. Glyphs are looked up by character and pixel size, and TextWidth is checked against those
 * same glyphs' advances.
 */
#include "text/freetype_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
  // GlyphFor hands back a reference to a kept glyph: asking again for the same character and size
  // gives the same address, and another size gives another entry.
  EXPECT_EQ(&font->GlyphFor('P', 18), &first);
  EXPECT_NE(&font->GlyphFor('P', 16), &first);
  EXPECT_GT(first.rows, 0);
  EXPECT_GT(first.advance, 0);
  // Coverage holds exactly width times rows entries, one per pixel of the glyph's bitmap.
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

TEST(Font, AFaceThatCannotBeReadIsAMessageNotACrash) {
  const uint8_t not_a_face[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'a', 'c', 'e'};
  FaceFile missing_file;
  missing_file.path = "/nonexistent/face.ttf";
  FaceFile damaged_bytes;
  damaged_bytes.bytes = not_a_face;
  damaged_bytes.size = sizeof not_a_face;
  // A FaceFile is either a path or a byte span; both a missing path and bytes that are not a face
  // must fail with a message containing "cannot be read".
  for (const FaceFile& file : {missing_file, damaged_bytes}) {
    std::string error;
    EXPECT_EQ(Font::Open(file, &error), nullptr);
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zodavezo
