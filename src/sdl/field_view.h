// Where the 794 x 600 field goes in a window of any size, and at what scale
// the window starts. Pure arithmetic, no SDL, so a table test covers it.
//
//   const FieldView view = FitField(1920, 1080);  // {563, 240, 794, 600}
#pragma once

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

// The whole-number scale that makes the field about as big on the screen as
// on a 96-dpi one: dpi / 96 rounded, at least 1. A dpi that is not a
// positive number gives 1.
int ScaleForDpi(float dpi);

// The largest scale up to `asked` whose window (the field times the scale)
// fits in `usable_width` x `usable_height`; at least 1. A usable size that is
// unknown (0) limits nothing.
int FittingScale(int asked, int usable_width, int usable_height);

}  // namespace zodavezo
