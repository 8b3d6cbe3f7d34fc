// Font: the game's face, found through fontconfig and rendered antialiased
// by FreeType, with its rendered glyphs kept for reuse.
//
// The window's face is "MS Sans Serif"; fontconfig is asked for a family list
// that prefers a metric-compatible substitute (Liberation Sans, then Arial,
// then any sans-serif face such as DejaVu Sans). Sizes are in points, turned
// into pixels at 96 dots per inch. The Canvas draws and measures text with it;
// a main program only opens it:
//
//   std::string error;
//   std::unique_ptr<Font> font = Font::Open(&error);
//   if (!font) { /* show `error` to the player */ }
//   Canvas canvas(*font);
//
// Text is UTF-8. Every glyph is rasterized once per (size, character) and
// then served from memory, so drawing the same text every frame is cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

class Font {
 public:
  // The family list handed to fontconfig, most wanted first.
  static constexpr const char* kFamilies = "MS Sans Serif,Liberation Sans,Arial,sans-serif";

  // Finds and opens the game's face. Returns nullptr and sets `error` to a
  // message for the player (naming the package to install) when no usable
  // face is installed.
  static std::unique_ptr<Font> Open(std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The face's family name as installed, e.g. "Liberation Sans".
  const std::string& FamilyName() const { return family_name_; }

  // Sum of the characters' advances at `points`, in whole pixels.
  int TextWidth(std::string_view text, double points) const;
  // Height of a line at `points`: ascent plus descent, internal leading
  // included, in whole pixels (the same for every text).
  int TextHeight(std::string_view text, double points) const;
  // Pixels from the top of a line down to its baseline at `points`.
  int Ascent(double points) const;
  // The character rendered at `points`; the reference stays valid for the
  // font's life.
  const Glyph& GlyphFor(char32_t code, double points) const;

 private:
  struct Face;  // the FreeType handles
  // Whole-pixel line metrics of one size.
  struct LineMetrics {
    int ascent = 0;
    int descent = 0;
  };

  Font(std::unique_ptr<Face> face, std::string family_name);
  // Makes `size` (26.6 points) the face's current size; false if it cannot be.
  bool UseSize(int32_t size) const;
  const LineMetrics& MetricsFor(double points) const;

  std::unique_ptr<Face> face_;
  std::string family_name_;
  // Caches filled on first use; const methods fill them because measuring
  // and drawing text do not change what the font is.
  mutable int32_t active_size_ = -1;
  mutable std::unordered_map<uint64_t, Glyph> glyphs_;
  mutable std::unordered_map<int32_t, LineMetrics> line_metrics_;
};

}  // namespace zodavezo
