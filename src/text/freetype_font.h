// Font: the game's face rendered antialiased by FreeType, with its rendered
// glyphs kept for reuse. Where the face comes from is face_lookup.h's
// business; this file is the same on every system.
//
// Sizes are in points, turned into pixels at 96 dots per inch. The Canvas
// draws and measures text with it; a main program only opens it:
//
//   std::string error;
//   std::unique_ptr<Font> font = Font::Open(&error);
//   if (!font) { /* show `error` to the player */ }
//   Canvas canvas(*font);
//
// Every glyph is rasterized once per (size, character) and then served from
// memory, so drawing the same text every frame is cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/glyphs.h"
#include "text/face_lookup.h"

namespace zodavezo {

class Font : public GlyphSource {
 public:
  // Finds and opens the game's face. Returns nullptr and sets `error` to a
  // message for the player when no usable face is there.
  static std::unique_ptr<Font> Open(std::string* error);
  // Opens the given face; nullptr and `error` set when it cannot be used.
  static std::unique_ptr<Font> Open(const FaceFile& file, std::string* error);
  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The face's family name as installed, e.g. "Liberation Sans".
  const std::string& FamilyName() const { return family_name_; }

  const Glyph& GlyphFor(char32_t code, double points) const override;
  int Ascent(double points) const override;
  int LineHeight(double points) const override;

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
