#include "sdl/field_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rules/field.h"

namespace zodavezo {

FieldView FitField(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const int whole = std::min(width / kFieldWidth, height / kFieldHeight);
  int w = whole * kFieldWidth;
  int h = whole * kFieldHeight;
  if (whole < 1) {
    // Compare the two ratios without rounding: the narrower side sets the size.
    if (static_cast<int64_t>(width) * kFieldHeight <= static_cast<int64_t>(height) * kFieldWidth) {
      w = width;
      h = static_cast<int>(static_cast<int64_t>(width) * kFieldHeight / kFieldWidth);
    } else {
      h = height;
      w = static_cast<int>(static_cast<int64_t>(height) * kFieldWidth / kFieldHeight);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

int ScaleForDpi(float dpi) {
  constexpr double kBaseDpi = 96;
  if (!(dpi > 0)) return 1;
  return std::max(1, static_cast<int>(std::lround(double{dpi} / kBaseDpi)));
}

int FittingScale(int asked, int usable_width, int usable_height) {
  int scale = std::max(asked, 1);
  while (scale > 1 && ((usable_width > 0 && scale * kFieldWidth > usable_width) ||
                       (usable_height > 0 && scale * kFieldHeight > usable_height))) {
    --scale;
  }
  return scale;
}

}  // namespace zodavezo
