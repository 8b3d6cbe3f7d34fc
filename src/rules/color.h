// Colours as the game writes them: a packed 24-bit RGB number with red in
// the low byte, so 255 is red and 16777215 white. Drawing calls take this
// form; a value with bits above the low 24 (such as -1) is drawn with its low
// 24 bits.
#pragma once

#include <cstdint>

namespace zodavezo {

using Color = int32_t;

constexpr Color Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

constexpr int RedOf(Color color) { return color & 0xFF; }
constexpr int GreenOf(Color color) { return (color >> 8) & 0xFF; }
constexpr int BlueOf(Color color) { return (color >> 16) & 0xFF; }

inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);

}  // namespace zodavezo
