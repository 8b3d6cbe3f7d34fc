// Where the 794 x 600 field goes in a window of any size, which field pixel
// a point of the window shows, and at what scale the window starts. Pure
// arithmetic, no SDL, so a table test covers it.
//
//   const FieldView view = FitField(1920, 1080);  // {563, 240, 794, 600}
//   FieldPointAt({1920, 1080, 1920, 1080}, 600.5, 250);  // field pixel (37, 10)
#pragma once

#include <cstdint>
#include <optional>

#include "rules/field.h"

namespace zodavezo {

// A rectangle of the window, in pixels: where the field is shown.
struct FieldView {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const FieldView&) const = default;
};

// The field centred in a window of `width` x `height` pixels at the largest
// size that keeps its shape: a whole-number scale when at least 1x fits, so
// every field pixel is a square of whole window pixels, else the largest
// fractional fit (a window smaller than the field). Black margins around it.
FieldView FitField(int width, int height);

// Along one axis, the field's `field` pixels shown on `shown` window pixels
// from the view's edge: window pixel d shows field pixel d * field / shown,
// rounded down. The presenters copy the field by this rule, and a pointer's
// point is read by it.
inline int FieldPixelShownAt(int d, int field, int shown) {
  return static_cast<int>(static_cast<int64_t>(d) * field / shown);
}
// The first window pixel that shows field pixel `at` by that rule.
inline int FirstWindowPixel(int at, int field, int shown) {
  const int64_t scaled = static_cast<int64_t>(at) * shown;
  return static_cast<int>((scaled + field - 1) / field);
}

// A window's size in its own units (SDL's window coordinates, which pointer
// events use) and in pixels (what the field is drawn on); the two differ
// only on a high-density screen.
struct WindowSize {
  int w = 0;
  int h = 0;
  int pixel_w = 0;
  int pixel_h = 0;
};

// The field pixel shown under the window point (x, y), given in the
// window's units: the window pixel there, then the field pixel that
// FitField's view shows in it. Nothing in the margins or off the window.
std::optional<FieldPoint> FieldPointAt(const WindowSize& window, double x, double y);

// The whole-number scale that makes the field about as big on the screen as
// on a 96-dpi one: dpi / 96 rounded, at least 1. A dpi that is not a
// positive number gives 1.
int ScaleForDpi(float dpi);

// The largest scale up to `asked` whose window (the field times the scale)
// fits in `usable_width` x `usable_height`; at least 1. A usable size that is
// unknown (0) limits nothing.
int FittingScale(int asked, int usable_width, int usable_height);

}  // namespace zodavezo
