// The game's font for tests that draw or measure: opened once per fixture,
// failing the test with the font's own message when no face is installed.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "text/freetype_font.h"

namespace zodavezo {

inline std::unique_ptr<Font> OpenGameFont() {
  std::string error;
  std::unique_ptr<Font> font = Font::Open(&error);
  if (font == nullptr) throw std::runtime_error("no font: " + error);
  return font;
}

}  // namespace zodavezo
