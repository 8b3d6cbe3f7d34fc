// Canvas: the persistent 794 x 600 picture that the game draws on, with the
// immediate-mode operations of the game's window (Cls, Line, Circle, Print,
// TextWidth, ...). It is plain memory: the real window uploads it at each
// Refresh, the headless runner saves it as a PNG, and tests read its pixels.
//
// Pixel rules, written down once here and followed by every operation:
// - Every pen pixel (lines, circles, arcs) is clipped to the field and goes
//   through one function that applies the draw mode: copy pen (13)
//   replaces, merge pen (15) ORs the colour into what is there.
// - A colour is drawn with its low 24 bits, so -1 draws white.
// - A line covers its start point and not its end point, so a line from a
//   point to itself leaves nothing; it moves the text position to its end.
//   Its pixels are those of Bresenham's walk along the longer axis: at step
//   i the other coordinate is the start's plus i * d_minor / d_major rounded
//   to nearest, halves away from the start.
// - The pen width widens lines, circles and arcs to a square brush of that
//   many pixels on each point, reaching (width - 1) / 2 pixels up and left
//   and the rest down and right; a width below 1 counts as 1, one above 100
//   as 100.
// - Circle centres and radii are rounded to whole pixels, ties to even. The
//   outline is the midpoint circle of that radius (all 8 octants).
// - An arc runs from its start angle to its end angle, counter-clockwise on
//   screen from 3 o'clock (the point at angle a is (x + r cos a, y - r sin a)).
//   It is the circle outline's pixels whose angle about the centre lies in
//   [start, end] (modulo a full turn), widened by the brush; an arc whose end
//   is not past its start draws nothing, and one spanning a full turn or
//   more is the whole circle.
// - Text is drawn antialiased in the foreground colour (white), blended over
//   what is there whatever the draw mode, with its top-left corner at the
//   text position; like a printed line it leaves the text position at the
//   start of the next line (x 0, one text height lower).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/glyphs.h"
#include "rules/color.h"
#include "rules/field.h"

namespace zodavezo {

enum class DrawMode : int { kCopyPen = 13, kMergePen = 15 };

// The columns [left, right) of one row of the picture; empty when left >=
// right.
struct RowSpan {
  int left = kFieldWidth;
  int right = 0;
};

class Canvas {
 public:
  // The glyphs render Print and measure text; they must outlive the canvas.
  explicit Canvas(const GlyphSource& glyphs);

  int ScaleWidth() const { return kFieldWidth; }
  int ScaleHeight() const { return kFieldHeight; }

  // Fills the picture with the background colour (black).
  void Cls();
  // A line in the given colour, or in the foreground colour when none is given.
  void Line(int x1, int y1, int x2, int y2, Color color);
  void Line(int x1, int y1, int x2, int y2);
  // A circle outline of radius `r` about (x, y).
  void Circle(double x, double y, double r, Color color);
  // An arc of that circle from `start` to `end` radians.
  void Arc(double x, double y, double r, Color color, double start, double end);
  // Moves the text position to (x, y) and draws nothing, as a line from that
  // point to itself does.
  void MoveTo(int x, int y) {
    current_x_ = x;
    current_y_ = y;
  }
  // Draws text at the text position in the current font size.
  void Print(std::string_view text);
  // Extent of the text in the current font size, in whole pixels.
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  // The same at another font size, leaving the current one as it is.
  int TextWidthAt(std::string_view text, double points) const;
  int TextHeightAt(std::string_view text, double points) const;

  double FontSize() const { return font_size_; }
  void SetFontSize(double points) { font_size_ = points; }
  int DrawWidth() const { return draw_width_; }
  void SetDrawWidth(int pixels) { draw_width_ = pixels; }
  DrawMode Mode() const { return draw_mode_; }
  void SetDrawMode(DrawMode mode) { draw_mode_ = mode; }
  int CurrentX() const { return current_x_; }
  int CurrentY() const { return current_y_; }

  // The colour at a pixel, in the packed form above; black outside the field.
  Color Pixel(int x, int y) const;
  // Row-major pixels as 0x00RRGGBB words (SDL's XRGB8888), kFieldWidth a row.
  const uint32_t* Pixels() const { return pixels_.data(); }
  // For each of the kFieldHeight rows, the columns drawn on since the last
  // Cls; every pixel outside them is the background. A frame usually draws
  // a few thousand pixels of the 476,400, so the window's upload touches
  // only these (and Cls only the pieces of them drawn on).
  const RowSpan* DrawnSpans() const { return drawn_.data(); }

 private:
  // The pen's square brush on (x, y).
  void Brush(int64_t x, int64_t y, uint32_t word);
  // The same for a pen wider than one pixel.
  void BrushSquare(int64_t x, int64_t y, uint32_t word);
  // A line along row y with the one-pixel pen.
  void HorizontalLine(int x1, int x2, int y, uint32_t word);
  // Plots columns [left, right] of row y, all on the field, in the draw mode.
  void PlotRow(int y, int left, int right, uint32_t word);
  // Notes that columns [left, right] of row y are drawn on.
  void MarkDrawn(int y, int left, int right);
  // Blends text of `coverage` (0..255) in `word` over the pixel, clipped.
  void Blend(int x, int y, uint32_t word, int coverage);
  void DrawGlyph(const Glyph& glyph, int pen_x, int baseline, uint32_t word);

  const GlyphSource& glyphs_;
  std::vector<uint32_t> pixels_;
  std::vector<RowSpan> drawn_;  // one a row
  // What Cls clears: bit i of a row's word stands for its columns
  // [i * kChunkPixels, (i + 1) * kChunkPixels), drawn on since the last Cls.
  static constexpr int kChunkPixels = 32;
  static_assert((kFieldWidth + kChunkPixels - 1) / kChunkPixels < 32);
  std::vector<uint32_t> drawn_chunks_;
  double font_size_ = 18;  // points: the window's font
  int draw_width_ = 1;
  DrawMode draw_mode_ = DrawMode::kCopyPen;
  int current_x_ = 0;
  int current_y_ = 0;
};

}  // namespace zodavezo
