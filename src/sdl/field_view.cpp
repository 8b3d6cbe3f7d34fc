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

std::optional<FieldPoint> FieldPointAt(const WindowSize& window, double x, double y) {
  if (window.w <= 0 || window.h <= 0) return std::nullopt;
  // The window pixel holding the point: the pixels per unit may be
  // fractional, and a pixel holds the points from its left or top edge on.
  const double pixel_x = std::floor(x * window.pixel_w / window.w);
  const double pixel_y = std::floor(y * window.pixel_h / window.h);
  const FieldView view = FitField(window.pixel_w, window.pixel_h);
  const double d_x = pixel_x - view.x;
  const double d_y = pixel_y - view.y;
  if (!(d_x >= 0 && d_x < view.w && d_y >= 0 && d_y < view.h)) return std::nullopt;
  return FieldPoint{FieldPixelShownAt(static_cast<int>(d_x), kFieldWidth, view.w),
                    FieldPixelShownAt(static_cast<int>(d_y), kFieldHeight, view.h)};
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
