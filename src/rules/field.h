// The size of the playing field: the window's client area in pixels, which
// the game reads as ScaleWidth and ScaleHeight.
#pragma once

namespace zodavezo {

inline constexpr int kFieldWidth = 794;   // pixels
inline constexpr int kFieldHeight = 600;  // pixels

// A pixel of the field: x from the left edge, y down from the top.
struct FieldPoint {
  int x = 0;
  int y = 0;
  bool operator==(const FieldPoint&) const = default;
};

}  // namespace zodavezo
