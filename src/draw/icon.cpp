#include "draw/icon.h"

#include <algorithm>
#include <cmath>

#include "draw/ship_shape.h"
#include "platform/canvas.h"
#include "rules/field.h"
#include "rules/numbers.h"

namespace zodavezo {
namespace {

// The ship and flame together span this share of the icon's height.
constexpr double kFill = 0.8;
// Icon pixels per pen pixel, so lines keep their weight at every size.
constexpr double kPixelsPerPenWidth = 32;
constexpr double kHeadingUp = -kPi / 2;  // radians: y grows downward

// Where the ship's outline and flame sit in a square of `size` pixels.
class ShipFigure {
 public:
  explicit ShipFigure(int size)
      : scale_(kFill * size / (kNoseLength + kFlameLength)),
        center_x_(size / 2.0),
        // Moved back by half the difference of nose and tail, so that the
        // figure as a whole is centred.
        center_y_(size / 2.0 + (kNoseLength - kFlameLength) / 2 * scale_) {}

  ShipOutline Outline() const { return OutlineAt(center_x_, center_y_, kHeadingUp, scale_); }

 private:
  double scale_;
  double center_x_;
  double center_y_;
};

void DrawShip(Canvas& canvas, const ShipFigure& ship) {
  const auto [nose, left, right, tail] = ship.Outline();
  canvas.Line(tail.x, tail.y, left.x, left.y, kFlameColor);
  canvas.Line(tail.x, tail.y, right.x, right.y, kFlameColor);
  // Round the hull, so that each corner starts a line and is covered (a
  // line leaves its end point out). The hull goes over the flame.
  canvas.Line(nose.x, nose.y, left.x, left.y, kShipColor);
  canvas.Line(left.x, left.y, right.x, right.y, kShipColor);
  canvas.Line(right.x, right.y, nose.x, nose.y, kShipColor);
}

}  // namespace

std::vector<uint32_t> DrawIcon(Canvas& canvas, int size) {
  if (size < 1 || size > std::min(kFieldWidth, kFieldHeight)) return {};
  const int draw_width = canvas.DrawWidth();
  const DrawMode draw_mode = canvas.Mode();
  canvas.Cls();
  canvas.SetDrawMode(DrawMode::kCopyPen);
  canvas.SetDrawWidth(std::max(1, static_cast<int>(RoundToInt(size / kPixelsPerPenWidth))));
  DrawShip(canvas, ShipFigure(size));

  std::vector<uint32_t> icon;
  icon.reserve(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    const uint32_t* row = canvas.Pixels() + static_cast<size_t>(y) * kFieldWidth;
    icon.insert(icon.end(), row, row + size);
  }
  canvas.Cls();
  canvas.SetDrawWidth(draw_width);
  canvas.SetDrawMode(draw_mode);
  return icon;
}

}  // namespace zodavezo
