#include "platform/canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "platform/arc_directions.h"
#include "platform/circle_outline.h"
#include "rules/numbers.h"

namespace zodavezo {

namespace {

constexpr Color kForeground = kWhite;
constexpr uint32_t kBackgroundWord = 0;  // black
// Circles wider than this are not drawn: their outline would take millions
// of steps, and nothing the game draws comes near it.
constexpr double kMaxRadius = 1 << 20;  // pixels
constexpr double kFullTurn = 2 * kPi;   // radians
// The widest pen drawn: every step of a line paints width^2 pixels, so an
// unbounded width could take minutes for one line.
constexpr int kMaxPenWidth = 100;  // pixels

// The packed colour (red in the low byte) as a pixel word (0x00RRGGBB); bits
// above the low 24 are dropped.
uint32_t WordOf(Color color) {
  return (static_cast<uint32_t>(RedOf(color)) << 16) |
         (static_cast<uint32_t>(GreenOf(color)) << 8) | static_cast<uint32_t>(BlueOf(color));
}

Color ColorOf(uint32_t word) { return Rgb((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF); }

// How far the square brush of `width` pixels reaches up/left of its point
// (`low`) and down/right (`high`).
struct Reach {
  int low;
  int high;
};
Reach BrushReach(int width) {
  const int pixels = std::clamp(width, 1, kMaxPenWidth);
  const int low = (pixels - 1) / 2;
  return {low, pixels - 1 - low};
}

// A circle in whole pixels, once it is known that some of it may show.
struct PixelCircle {
  int64_t cx;
  int64_t cy;
  int64_t radius;
};

// Rounds the circle to whole pixels (ties to even). False when no pixel of
// its outline, widened by `reach`, can land on the field.
bool CircleInView(double x, double y, double r, Reach reach, PixelCircle* circle) {
  const double cx = std::rint(x);
  const double cy = std::rint(y);
  const double radius = std::rint(r);
  if (!std::isfinite(cx) || !std::isfinite(cy) || !(radius >= 0 && radius <= kMaxRadius)) {
    return false;
  }
  const double low = radius + reach.low;
  const double high = radius + reach.high;
  if (cx + high < 0 || cx - low > kFieldWidth - 1 || cy + high < 0 || cy - low > kFieldHeight - 1) {
    return false;
  }
  // Every field corner well inside the outline: the field lies in the hole.
  const double far_x = std::max(cx, kFieldWidth - 1 - cx);
  const double far_y = std::max(cy, kFieldHeight - 1 - cy);
  // Whole numbers under 2^22 here, so the squares are exact.
  const double hole = radius - (reach.low + reach.high + 2);
  if (hole > 0 && far_x * far_x + far_y * far_y < hole * hole) return false;
  *circle = {static_cast<int64_t>(cx), static_cast<int64_t>(cy), static_cast<int64_t>(radius)};
  return true;
}

}  // namespace

Canvas::Canvas(const GlyphSource& glyphs)
    : glyphs_(glyphs),
      pixels_(static_cast<size_t>(kFieldWidth) * kFieldHeight, kBackgroundWord),
      drawn_(kFieldHeight),
      drawn_chunks_(kFieldHeight) {}

// Only the chunks drawn on since the last Cls are cleared: the rest is
// background. (The row's span alone would clear everything between two
// rocks on a row.)
void Canvas::Cls() {
  for (int y = 0; y < kFieldHeight; ++y) {
    uint32_t chunks = drawn_chunks_[static_cast<size_t>(y)];
    if (chunks == 0) continue;
    uint32_t* row = &pixels_[static_cast<size_t>(y) * kFieldWidth];
    while (chunks != 0) {
      const int first = std::countr_zero(chunks);
      const int count = std::countr_one(chunks >> first);
      const int left = first * kChunkPixels;
      const int right = std::min((first + count) * kChunkPixels, kFieldWidth);
      std::fill(row + left, row + right, kBackgroundWord);
      chunks &= ~(((uint32_t{1} << count) - 1) << first);
    }
    drawn_chunks_[static_cast<size_t>(y)] = 0;
    drawn_[static_cast<size_t>(y)] = RowSpan{};
  }
}

inline void Canvas::MarkDrawn(int y, int left, int right) {
  RowSpan& span = drawn_[static_cast<size_t>(y)];
  span.left = std::min(span.left, left);
  span.right = std::max(span.right, right + 1);
  drawn_chunks_[static_cast<size_t>(y)] |=
      (uint32_t{2} << (right / kChunkPixels)) - (uint32_t{1} << (left / kChunkPixels));
}

// Copy pen and merge pen differ in this one loop.
inline void Canvas::PlotRow(int y, int left, int right, uint32_t word) {
  MarkDrawn(y, left, right);
  uint32_t* row = &pixels_[static_cast<size_t>(y) * kFieldWidth];
  const bool merge = draw_mode_ == DrawMode::kMergePen;
  for (int x = left; x <= right; ++x) row[x] = merge ? (row[x] | word) : word;
}

// Inline for the usual pen of one pixel: most of what is drawn, a call per
// outline point.
inline void Canvas::Brush(int64_t x, int64_t y, uint32_t word) {
  if (draw_width_ > 1) {
    BrushSquare(x, y, word);
  } else if (x >= 0 && x < kFieldWidth && y >= 0 && y < kFieldHeight) {
    PlotRow(static_cast<int>(y), static_cast<int>(x), static_cast<int>(x), word);
  }
}

void Canvas::BrushSquare(int64_t x, int64_t y, uint32_t word) {
  const Reach reach = BrushReach(draw_width_);
  const int64_t left = std::max<int64_t>(x - reach.low, 0);
  const int64_t right = std::min<int64_t>(x + reach.high, kFieldWidth - 1);
  const int64_t top = std::max<int64_t>(y - reach.low, 0);
  const int64_t bottom = std::min<int64_t>(y + reach.high, kFieldHeight - 1);
  if (left > right) return;
  for (int64_t row = top; row <= bottom; ++row) {
    PlotRow(static_cast<int>(row), static_cast<int>(left), static_cast<int>(right), word);
  }
}

// Walks the longer (major) axis one pixel a step; the other (minor)
// coordinate at step i is the start's plus i * |d_minor| / |d_major| rounded
// to nearest, halves away from the start, kept as a quotient and remainder.
// Only the steps whose brush can reach the field on the major axis are
// walked, so a line is never more than a field's width of work.
void Canvas::Line(int x1, int y1, int x2, int y2, Color color) {
  current_x_ = x2;
  current_y_ = y2;
  if (y1 == y2 && draw_width_ <= 1) {
    HorizontalLine(x1, x2, y1, WordOf(color));
    return;
  }
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y2} - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const int64_t major_start = x_major ? x1 : y1;
  const int64_t minor_start = x_major ? y1 : x1;
  const int64_t major_run = std::llabs(x_major ? dx : dy);
  const int64_t minor_run = std::llabs(x_major ? dy : dx);
  const int64_t major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int64_t minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
  const int64_t extent = x_major ? kFieldWidth : kFieldHeight;
  const Reach reach = BrushReach(draw_width_);

  // Steps whose major coordinate lies in [-high, extent - 1 + low].
  const int64_t near_edge =
      major_sign > 0 ? -reach.high - major_start : major_start - (extent - 1 + reach.low);
  const int64_t far_edge =
      major_sign > 0 ? extent - 1 + reach.low - major_start : major_start + reach.high;
  const int64_t first = std::max<int64_t>(near_edge, 0);
  const int64_t last = std::min<int64_t>(far_edge, major_run - 1);
  if (first > last) return;

  const int64_t denominator = 2 * major_run;
  const __int128 numerator = __int128{2} * first * minor_run + major_run;
  int64_t quotient = static_cast<int64_t>(numerator / denominator);
  int64_t remainder = static_cast<int64_t>(numerator % denominator);
  const uint32_t word = WordOf(color);
  for (int64_t step = first; step <= last; ++step) {
    const int64_t major = major_start + major_sign * step;
    const int64_t minor = minor_start + minor_sign * quotient;
    if (x_major) {
      Brush(major, minor, word);
    } else {
      Brush(minor, major, word);
    }
    remainder += 2 * minor_run;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++quotient;
    }
  }
}

void Canvas::Line(int x1, int y1, int x2, int y2) { Line(x1, y1, x2, y2, kForeground); }

// The one-pixel pen along a row: the same pixels as the walk above, from x1
// towards x2 without x2, plotted as one run. The menu's panel is 151 of them.
void Canvas::HorizontalLine(int x1, int x2, int y, uint32_t word) {
  if (y < 0 || y >= kFieldHeight || x1 == x2) return;
  int64_t left = x1 < x2 ? int64_t{x1} : int64_t{x2} + 1;
  int64_t right = x1 < x2 ? int64_t{x2} - 1 : int64_t{x1};
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, kFieldWidth - 1);
  if (left > right) return;
  PlotRow(y, static_cast<int>(left), static_cast<int>(right), word);
}

void Canvas::Circle(double x, double y, double r, Color color) {
  PixelCircle circle;
  if (!CircleInView(x, y, r, BrushReach(draw_width_), &circle)) return;
  const uint32_t word = WordOf(color);
  ForEachOutlinePoint(circle.cx, circle.cy, circle.radius,
                      [&](int64_t px, int64_t py) { Brush(px, py, word); });
}

void Canvas::Arc(double x, double y, double r, Color color, double start, double end) {
  if (!(end > start)) return;
  const double span = end - start;
  if (span >= kFullTurn) {
    Circle(x, y, r, color);
    return;
  }
  PixelCircle circle;
  if (!CircleInView(x, y, r, BrushReach(draw_width_), &circle)) return;
  const uint32_t word = WordOf(color);
  const ArcDirections directions(start, span);
  ForEachOutlinePoint(circle.cx, circle.cy, circle.radius, [&](int64_t px, int64_t py) {
    if (directions.Contains(px - circle.cx, circle.cy - py)) Brush(px, py, word);
  });
}

inline void Canvas::Blend(int x, int y, uint32_t word, int coverage) {
  if (x < 0 || x >= kFieldWidth || y < 0 || y >= kFieldHeight) return;
  MarkDrawn(y, x, x);
  uint32_t& pixel = pixels_[static_cast<size_t>(y) * kFieldWidth + x];
  uint32_t blended = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t ink = (word >> shift) & 0xFF;
    const uint32_t under = (pixel >> shift) & 0xFF;
    const uint32_t mixed = (ink * coverage + under * (255 - coverage) + 127) / 255;
    blended |= mixed << shift;
  }
  pixel = blended;
}

void Canvas::DrawGlyph(const Glyph& glyph, int pen_x, int baseline, uint32_t word) {
  const int left = pen_x + glyph.left;
  const int top = baseline - glyph.top;
  for (int row = 0; row < glyph.rows; ++row) {
    const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
    for (int column = 0; column < glyph.width; ++column) {
      if (coverage[column] != 0) Blend(left + column, top + row, word, coverage[column]);
    }
  }
}

void Canvas::Print(std::string_view text) {
  const uint32_t word = WordOf(kForeground);
  const int baseline = current_y_ + glyphs_.Ascent(font_size_);
  int pen_x = current_x_;
  for (size_t pos = 0; pos < text.size();) {
    const Glyph& glyph = glyphs_.GlyphFor(NextCodePoint(text, &pos), font_size_);
    DrawGlyph(glyph, pen_x, baseline, word);
    pen_x += glyph.advance;
  }
  current_x_ = 0;
  current_y_ += TextHeight(text);
}

int Canvas::TextWidth(std::string_view text) const { return TextWidthAt(text, font_size_); }

int Canvas::TextHeight(std::string_view text) const { return TextHeightAt(text, font_size_); }

int Canvas::TextWidthAt(std::string_view text, double points) const {
  return glyphs_.TextWidth(text, points);
}

int Canvas::TextHeightAt(std::string_view, double points) const {
  return glyphs_.LineHeight(points);
}

Color Canvas::Pixel(int x, int y) const {
  if (x < 0 || x >= kFieldWidth || y < 0 || y >= kFieldHeight) return kBlack;
  return ColorOf(pixels_[static_cast<size_t>(y) * kFieldWidth + x]);
}

}  // namespace zodavezo
