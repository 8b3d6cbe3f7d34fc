#include "platform/canvas.h"

#include "platform/font.h"

namespace zodavezo {

// Stub until the real canvas lands.
Canvas::Canvas(Font& font)
    : font_(font), pixels_(static_cast<size_t>(kFieldWidth) * kFieldHeight, 0) {}
void Canvas::Cls() { pixels_.assign(pixels_.size(), 0); }
void Canvas::Line(int, int, int x2, int y2, Color) {
  current_x_ = x2;
  current_y_ = y2;
}
void Canvas::Line(int x1, int y1, int x2, int y2) { Line(x1, y1, x2, y2, kWhite); }
void Canvas::Circle(double, double, double, Color) {}
void Canvas::Arc(double, double, double, Color, double, double) {}
void Canvas::Print(std::string_view) {}
int Canvas::TextWidth(std::string_view text) const { return font_.TextWidth(text, font_size_); }
int Canvas::TextHeight(std::string_view text) const { return font_.TextHeight(text, font_size_); }
Color Canvas::Pixel(int, int) const { return 0; }
void Canvas::Plot(int, int, Color) {}
void Canvas::Brush(int, int, Color) {}

}  // namespace zodavezo
