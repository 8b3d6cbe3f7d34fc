// The size of the playing field: the window's client area in pixels, which
// the game reads as ScaleWidth and ScaleHeight.
#pragma once

namespace zodavezo {

inline constexpr int kFieldWidth = 794;   // pixels
inline constexpr int kFieldHeight = 600;  // pixels

}  // namespace zodavezo
