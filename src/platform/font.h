// Font: the game's face, found through fontconfig and rendered with
// FreeType. (Stub until the real one lands.)
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zodavezo {

class Font {
 public:
  // Finds and opens the game's face. Returns nullptr and sets `error` to a
  // message for the player when no usable face is installed.
  static std::unique_ptr<Font> Open(std::string* error);
  virtual ~Font() = default;

  int TextWidth(std::string_view text, double points) const;
  int TextHeight(std::string_view text, double points) const;
};

}  // namespace zodavezo
