// Glyphs: what the canvas needs of a font to print and measure text, kept
// apart from how a face is found and rasterized, which differs by system.
//
// Sizes are in points. Text is UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zodavezo {

// One rendered character at one size.
struct Glyph {
  int advance = 0;  // pixels the pen moves right after the character
  int left = 0;     // the bitmap's left edge, pixels right of the pen
  int top = 0;      // the bitmap's top row, pixels above the baseline
  int width = 0;    // bitmap columns
  int rows = 0;     // bitmap rows
  // Coverage, `rows` rows of `width` bytes: 0 nothing, 255 fully covered.
  std::vector<uint8_t> coverage;
};

// Decodes the code point starting at `*pos` and moves `*pos` past it. A byte
// that does not start a well-formed UTF-8 sequence stands for itself
// (Latin-1), so no text is ever dropped.
char32_t NextCodePoint(std::string_view text, size_t* pos);

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;

  // The character rendered at `points`; the reference stays valid for the
  // source's life.
  virtual const Glyph& GlyphFor(char32_t code, double points) const = 0;
  // Pixels from the top of a line down to its baseline at `points`.
  virtual int Ascent(double points) const = 0;
  // Height of a line at `points`: ascent plus descent, internal leading
  // included, in whole pixels (the same for every text).
  virtual int LineHeight(double points) const = 0;

  // Sum of the characters' advances at `points`, in whole pixels.
  int TextWidth(std::string_view text, double points) const;
};

}  // namespace zodavezo
