/*
 * Tests Canvas drawing on the 794 by 600 field: lines, circles and arcs under different pen widths
 * and draw modes, clipping at the edges, Cls, and text placement and measuring with the game's
 * face. Each test gets a fresh black canvas from the CanvasTest fixture, which opens the face
 * first because the canvas is made over it. Helpers count the lit pixels in a rectangle or read
 * the colour on a fixed gauge-sized arc. Parameterised suites reuse the fixture to run one check
 * over tables of modes, segments, centres and empty spans.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "rules/numbers.h"
#include "rules/trig.h"
#include "support/game_font.h"
#include "text/freetype_font.h"

namespace zodavezo {
namespace {

constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = OpenGameFont();
    canvas_ = std::make_unique<Canvas>(*font_);
  }

  // Pixels of the rectangle [x0, x1) x [y0, y1) that are not black.
  int LitIn(int x0, int y0, int x1, int y1) const {
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
      // Black counts as unlit, so anything drawn in black is invisible to these counts; with only
      // (1, 1) red, LitIn(0, 0, 2, 2) is 1.
      for (int x = x0; x < x1; ++x) lit += canvas_->Pixel(x, y) != kBlack;
    }
    return lit;
  }
  int LitAnywhere() const { return LitIn(0, 0, kFieldWidth, kFieldHeight); }

  // The colour where the arc about (20, 20) of radius 15 passes at `angle`.
  Color OnGaugeAt(double angle) const {
    // Field y grows downward, so the sine is subtracted: at pi / 2 this reads (20, 5), the 12
    // o'clock point.
    const int x = static_cast<int>(RoundToInt(20 + 15 * Cos(angle)));
    const int y = static_cast<int>(RoundToInt(20 - 15 * Sin(angle)));
    return canvas_->Pixel(x, y);
  }

  // Declared before canvas_ so that it is destroyed after it, since SetUp builds the canvas from
  // *font_.
  std::unique_ptr<Font> font_;
  std::unique_ptr<Canvas> canvas_;
};

TEST_F(CanvasTest, StartsBlackWithTheWindowsSettings) {
  EXPECT_EQ(LitAnywhere(), 0);
  // Later tests rely on these defaults, the 18-point font for text sizes and the one-pixel pen for
  // exact pixel counts.
  EXPECT_EQ(canvas_->ScaleWidth(), 794);
  EXPECT_EQ(canvas_->ScaleHeight(), 600);
  EXPECT_EQ(canvas_->FontSize(), 18);
  EXPECT_EQ(canvas_->DrawWidth(), 1);
  EXPECT_EQ(canvas_->Mode(), DrawMode::kCopyPen);
}

TEST_F(CanvasTest, ClsClearsToBlack) {
  canvas_->Line(0, 0, 793, 599, kRed);
  // Pixels of one row far apart, on both sides of the edges of the 32-pixel
  // pieces that Cls clears by (the last one short), and a run across them.
  for (const int x : {0, 31, 32, 63, 400, 767, 768, 793}) canvas_->Line(x, 300, x, 302, kRed);
  canvas_->Line(20, 310, 780, 310, kRed);
  canvas_->SetDrawWidth(5);
  canvas_->Circle(790, 500, 20, kRed);
  canvas_->MoveTo(700, 100);
  canvas_->Print("Cls");
  canvas_->Cls();
  EXPECT_EQ(LitAnywhere(), 0);
  // Besides the pixels, each row's record of drawn columns must come out empty, meaning left at or
  // past right.
  for (int y = 0; y < kFieldHeight; ++y) {
    const RowSpan& span = canvas_->DrawnSpans()[y];
    ASSERT_GE(span.left, span.right) << "row " << y << " still marked as drawn";
  }
}

struct ModeCase {
  // What the pixel where the red line crosses the blue one must become in this mode.
  DrawMode mode;
  Color expected_over_blue;
};

class LineModeTest : public CanvasTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LineModeTest, CopyReplacesAndMergeOrs) {
  canvas_->Line(10, 5, 10, 50, kBlue);
  canvas_->SetDrawMode(GetParam().mode);
  canvas_->Line(0, 20, 30, 20, kRed);
  EXPECT_EQ(canvas_->Pixel(10, 20), GetParam().expected_over_blue);
  EXPECT_EQ(canvas_->Pixel(5, 20), kRed);
  EXPECT_EQ(canvas_->Pixel(10, 21), kBlue);
}

// Merge ORs the colour bits, so red over blue gives Rgb(255, 0, 255); copy leaves plain red.
INSTANTIATE_TEST_SUITE_P(Modes, LineModeTest,
                         ::testing::Values(ModeCase{DrawMode::kCopyPen, kRed},
                                           ModeCase{DrawMode::kMergePen, Rgb(255, 0, 255)}));

TEST_F(CanvasTest, LineWithoutColourIsWhiteAndHighBitsAreDropped) {
  canvas_->Line(0, 0, 5, 0);
  // -1 has every bit set yet draws white, like the default; 0x7F0000FF must draw the same as kRed
  // once its top byte is dropped.
  canvas_->Line(0, 1, 5, 1, -1);
  canvas_->Line(0, 2, 5, 2, 0x7F0000FF);
  EXPECT_EQ(canvas_->Pixel(2, 0), kWhite);
  EXPECT_EQ(canvas_->Pixel(2, 1), kWhite);
  EXPECT_EQ(canvas_->Pixel(2, 2), kRed);
}

struct Segment {
  int x1, y1, x2, y2;
};

class LineEndsTest : public CanvasTest, public ::testing::WithParamInterface<Segment> {};

TEST_P(LineEndsTest, CoversStartNotEndOnePixelPerStep) {
  const Segment s = GetParam();
  canvas_->Line(s.x1, s.y1, s.x2, s.y2, kRed);
  EXPECT_EQ(canvas_->Pixel(s.x1, s.y1), kRed);
  EXPECT_EQ(canvas_->Pixel(s.x2, s.y2), kBlack);
  // One pixel per step along the longer axis, start included and end left out: Segment{100, 100,
  // 117, 300} lights 200 pixels and Segment{300, 50, 20, 61} lights 280.
  EXPECT_EQ(LitAnywhere(), std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)));
  EXPECT_EQ(canvas_->CurrentX(), s.x2);
  EXPECT_EQ(canvas_->CurrentY(), s.y2);
}

INSTANTIATE_TEST_SUITE_P(Directions, LineEndsTest,
                         ::testing::Values(Segment{10, 10, 40, 10}, Segment{40, 10, 10, 10},
                                           Segment{10, 10, 10, 40}, Segment{10, 40, 10, 10},
                                           Segment{10, 10, 40, 40}, Segment{40, 10, 10, 40},
                                           Segment{100, 100, 117, 300}, Segment{300, 50, 20, 61}));

TEST_F(CanvasTest, ZeroLengthLineLeavesNothingButMovesTheTextPosition) {
  canvas_->Line(300, 200, 300, 200, kWhite);
  EXPECT_EQ(LitAnywhere(), 0);
  EXPECT_EQ(canvas_->CurrentX(), 300);
  EXPECT_EQ(canvas_->CurrentY(), 200);
}

TEST_F(CanvasTest, ShallowLineRoundsHalfStepsAwayFromItsStart) {
  canvas_->Line(0, 0, 4, 2, kRed);
  canvas_->Line(4, 12, 0, 10, kRed);
  // From (0, 0) to (4, 2), x 1 falls at y 0.5 and x 3 at 1.5, both rounded away from the start to
  // 1 and 2. Backwards from (4, 12), x 3 falls at 11.5 and x 1 at 10.5, which round to 11 and 10.
  // The end pixels (4, 2) and (0, 10) stay dark, giving 8 in all.
  const int forward[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}};
  const int backward[][2] = {{4, 12}, {3, 11}, {2, 11}, {1, 10}};
  for (const auto& p : forward) EXPECT_EQ(canvas_->Pixel(p[0], p[1]), kRed) << p[0];
  for (const auto& p : backward) EXPECT_EQ(canvas_->Pixel(p[0], p[1]), kRed) << p[0];
  EXPECT_EQ(LitAnywhere(), 8);
}

TEST_F(CanvasTest, PenWidthThreeWidensALineByOnePixelEachSide) {
  canvas_->SetDrawWidth(3);
  canvas_->Line(100, 50, 200, 50, kRed);
  for (int y : {49, 50, 51}) EXPECT_EQ(canvas_->Pixel(150, y), kRed) << y;
  EXPECT_EQ(canvas_->Pixel(150, 48), kBlack);
  EXPECT_EQ(canvas_->Pixel(150, 52), kBlack);
  // The brush also widens the line at its start end: x 99 is lit though the line begins at 100,
  // while 98 is not.
  EXPECT_EQ(canvas_->Pixel(99, 50), kRed);
  EXPECT_EQ(canvas_->Pixel(98, 50), kBlack);
}

TEST_F(CanvasTest, CircleIsAnOutlineAtItsRadius) {
  canvas_->Circle(200, 150, 20, Rgb(200, 100, 50));
  for (auto [x, y] : {std::pair{220, 150}, {180, 150}, {200, 130}, {200, 170}}) {
    EXPECT_EQ(canvas_->Pixel(x, y), Rgb(200, 100, 50)) << x << "," << y;
  }
  EXPECT_EQ(canvas_->Pixel(200, 150), kBlack);
  // The square reaches 13 pixels each way from the centre, so its corners lie about 18.4 from it,
  // still inside radius 20.
  EXPECT_EQ(LitIn(187, 137, 214, 164), 0);  // the inside stays empty
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      if (canvas_->Pixel(x, y) == kBlack) continue;
      // Every lit pixel anywhere must sit within 0.75 of radius 20, so no stray pixel and no thick
      // ring.
      EXPECT_NEAR(std::hypot(x - 200, y - 150), 20, 0.75) << x << "," << y;
    }
  }
}

struct CentreCase {
  double x;
  int rounded;
};

class CircleCentreTest : public CanvasTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CircleCentreTest, CentreRoundsTiesToEven) {
  canvas_->Circle(GetParam().x, 100, 10, kRed);
  EXPECT_EQ(canvas_->Pixel(GetParam().rounded + 10, 100), kRed);
  EXPECT_EQ(canvas_->Pixel(GetParam().rounded - 10, 100), kRed);
}

// 100.5 and 101.5 are exact ties and go to the even neighbours 100 and 102; 100.49 and 100.51 are
// not ties and round to the nearer one.
INSTANTIATE_TEST_SUITE_P(Ties, CircleCentreTest,
                         ::testing::Values(CentreCase{100.5, 100}, CentreCase{101.5, 102},
                                           CentreCase{100.49, 100}, CentreCase{100.51, 101}));

// Arcs of the fuel gauge's size, from 3 o'clock counter-clockwise to `end`:
// lit where they pass up to their end, black beyond it.
struct GaugeArc {
  const char* name;
  double end;
  std::vector<double> lit;   // angles where the arc shows
  std::vector<double> dark;  // and where it does not
};

TEST_F(CanvasTest, ArcRunsCounterClockwiseFromThreeOClockToItsEnd) {
  // The last end, 75 / 100 * 1.98 * pi, comes to 1.485 pi, so 1.4 pi lies on the arc and 1.6 pi
  // beyond it; 0.07 checks the arc right after its start.
  const GaugeArc cases[] = {
      {"a quarter turn",
       kPi / 2,
       {0.07, kPi / 4, kPi / 2},
       {0.7 * kPi, kPi, 1.5 * kPi, 1.85 * kPi}},
      {"one radian", 1.0, {0.8}, {1.3, kPi / 2}},
      {"the gauge three quarters full",
       75.0 / 100 * 1.98 * kPi,
       {kPi, 1.4 * kPi},
       {1.6 * kPi, 1.9 * kPi}},
  };
  for (const GaugeArc& arc : cases) {
    SCOPED_TRACE(arc.name);
    // Each case clears first so that the previous arc leaves no lit pixels for this one's dark
    // checks to find.
    canvas_->Cls();
    canvas_->SetDrawWidth(3);
    // The colour 255 draws as kRed, as the checks below expect.
    canvas_->Arc(20, 20, 15, 255, 0, arc.end);
    for (double angle : arc.lit) EXPECT_EQ(OnGaugeAt(angle), kRed) << angle;
    for (double angle : arc.dark) EXPECT_EQ(OnGaugeAt(angle), kBlack) << angle;
  }
}

TEST_F(CanvasTest, ArcIsWidenedByTheBrushAndBeginsAtThreeOClock) {
  canvas_->SetDrawWidth(3);
  canvas_->Arc(20, 20, 15, 255, 0, kPi / 2);
  EXPECT_EQ(canvas_->Pixel(20, 4), kRed);  // 12 o'clock, one pixel outside the radius
  EXPECT_EQ(LitIn(0, 23, 60, 60), 0);      // nothing below 3 o'clock
}

struct EmptyArc {
  double start;
  double end;
};

class EmptyArcTest : public CanvasTest, public ::testing::WithParamInterface<EmptyArc> {};

TEST_P(EmptyArcTest, EndNotPastStartDrawsNothing) {
  canvas_->SetDrawWidth(3);
  canvas_->Arc(20, 20, 15, 255, GetParam().start, GetParam().end);
  EXPECT_EQ(LitAnywhere(), 0);
}

// Equal ends, ends before the start and a NaN end all count as not past the start.
INSTANTIATE_TEST_SUITE_P(Spans, EmptyArcTest,
                         ::testing::Values(EmptyArc{0, 0}, EmptyArc{1, 1}, EmptyArc{2, 1},
                                           EmptyArc{0, -0.5}, EmptyArc{0, NAN}));

TEST_F(CanvasTest, ArcOfAFullTurnIsTheCircle) {
  canvas_->Arc(300, 300, 25, kRed, 0, 2 * kPi);
  const int arc_pixels = LitAnywhere();
  canvas_->Cls();
  canvas_->Circle(300, 300, 25, kRed);
  EXPECT_EQ(LitAnywhere(), arc_pixels);
  // A radius-25 outline is about 157 pixels around, so more than 100 shows both shapes really drew
  // and did not match by both drawing almost nothing.
  EXPECT_GT(arc_pixels, 100);
}

TEST_F(CanvasTest, InnerGaugeColourMinusOneDrawsWhite) {
  canvas_->SetDrawWidth(3);
  canvas_->Arc(20, 20, 10, -1, 0, kPi);
  // The point at angle 0 is (30, 20); with pen width 3 the row above it is lit too, in white from
  // colour -1.
  EXPECT_EQ(canvas_->Pixel(30, 19), kWhite);
}

TEST_F(CanvasTest, ShapesCrossingTheEdgesAreClippedWithoutWrapping) {
  canvas_->SetDrawWidth(3);
  canvas_->Line(-10, 5, 10, 5, kRed);
  canvas_->Line(780, 300, 900, 300, kRed);
  canvas_->Line(400, -50, 400, 10, kRed);
  canvas_->Line(200, 590, 200, 700, kRed);
  // Only the right half of this circle is on the field; (20, 400) is its rightmost point.
  canvas_->Circle(0, 400, 20, kRed);
  canvas_->Arc(793, 599, 15, kRed, 0, 2);
  EXPECT_EQ(canvas_->Pixel(0, 5), kRed);
  EXPECT_EQ(canvas_->Pixel(793, 300), kRed);
  EXPECT_EQ(canvas_->Pixel(400, 0), kRed);
  EXPECT_EQ(canvas_->Pixel(200, 599), kRed);
  EXPECT_EQ(canvas_->Pixel(20, 400), kRed);
  // Rows 3 to 7 ending at the right edge, or row 301 starting at the left,
  // would show a pixel that ran past its row's end.
  EXPECT_EQ(LitIn(770, 0, 794, 10), 0);
  EXPECT_EQ(LitIn(0, 298, 10, 303), 0);
  // The circle cut at the left edge must not spill into the right end of its rows.
  EXPECT_EQ(LitIn(770, 380, 794, 420), 0);
  // The line that starts above the top at x 400 must not come back in at the bottom rows.
  EXPECT_EQ(LitIn(390, 590, 410, 600), 0);
}

TEST_F(CanvasTest, ExtremeShapesFinishWithoutDrawingOutsideTheField) {
  canvas_->SetDrawWidth(1000000);  // drawn as the widest pen
  canvas_->Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kRed);
  canvas_->Line(INT_MIN, 5000, INT_MAX, 5000, kRed);
  canvas_->SetDrawWidth(1);
  // Huge, infinite and NaN centres and radii must return without touching pixels off the field;
  // only the clipped lines leave a mark.
  canvas_->Circle(1e300, 0, 5, kRed);
  canvas_->Circle(0, 0, 1e12, kRed);
  canvas_->Circle(NAN, 0, 5, kRed);
  canvas_->Arc(0, 0, INFINITY, kRed, 0, 1);
  EXPECT_EQ(canvas_->Pixel(0, 0), kRed);
  EXPECT_EQ(canvas_->Pixel(30, 0), kRed);  // within the wide brush of (0, 0)
  // The widest brush is still bounded: (300, 0) is far from the diagonal y = x, and the row-5000
  // line lies off the field.
  EXPECT_EQ(canvas_->Pixel(300, 0), kBlack);
}

TEST_F(CanvasTest, PrintLandsRightAndBelowTheTextPosition) {
  // A zero-length line sets the text position to (100, 200) and draws nothing.
  canvas_->Line(100, 200, 100, 200, kBlack);
  const int width = canvas_->TextWidth("Paused");
  const int height = canvas_->TextHeight("Paused");
  canvas_->Print("Paused");
  EXPECT_GT(LitIn(100, 200, 100 + width, 200 + height), 0);
  EXPECT_EQ(LitIn(0, 0, kFieldWidth, 200), 0);
  EXPECT_EQ(LitIn(0, 0, 100, kFieldHeight), 0);
  // Ink may overhang the measured width by up to two columns, so the empty region starts at 100 +
  // width + 2.
  EXPECT_EQ(LitIn(100 + width + 2, 0, kFieldWidth, kFieldHeight), 0);
  EXPECT_EQ(LitIn(0, 200 + height, kFieldWidth, kFieldHeight), 0);
}

TEST_F(CanvasTest, PrintBlendsWhiteOverWhatIsThere) {
  for (int y = 40; y < 80; ++y) canvas_->Line(0, y, 200, y, kBlue);
  // The zero-length white line only moves the text position into the blue band.
  canvas_->Line(10, 45, 10, 45);
  canvas_->Print("Menu");
  int white = 0;
  int blended = 0;
  for (int y = 40; y < 80; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Color c = canvas_->Pixel(x, y);
      white += c == kWhite;
      blended += c != kWhite && c != kBlue;
      EXPECT_EQ(BlueOf(c), 255) << x << "," << y;  // white over blue keeps blue full
    }
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(blended, 0);  // antialiased edges
}

TEST_F(CanvasTest, PrintEndsItsLineLikeAPrintedLine) {
  canvas_->Line(50, 60, 50, 60);
  canvas_->Print("Restart");
  // After printing, the position goes back to column 0, one text height below where the text
  // started.
  EXPECT_EQ(canvas_->CurrentX(), 0);
  EXPECT_EQ(canvas_->CurrentY(), 60 + canvas_->TextHeight("Restart"));
}

TEST_F(CanvasTest, TextWidthGrowsWithTheTextAndTheFontSize) {
  // Widths must grow with each added letter, and with the font size set through SetFontSize.
  EXPECT_EQ(canvas_->TextWidth(""), 0);
  EXPECT_LT(canvas_->TextWidth("P"), canvas_->TextWidth("Pa"));
  EXPECT_LT(canvas_->TextWidth("Pa"), canvas_->TextWidth("Paused"));
  int previous = 0;
  for (double points : {8.0, 16.0, 18.0}) {
    canvas_->SetFontSize(points);
    EXPECT_GT(canvas_->TextWidth("Continue"), previous) << points;
    previous = canvas_->TextWidth("Continue");
  }
}

TEST_F(CanvasTest, TextHeightOf18PointsIsAWindowsLine) {
  // 18 points at 96 dpi is a 24-pixel em; with the face's leading a line
  // is a few pixels more.
  const int height = canvas_->TextHeight("Paused");
  EXPECT_GE(height, 25);
  EXPECT_LE(height, 32);
  // The height is that of a line, not of the ink, so a short letter gives the same value.
  EXPECT_EQ(canvas_->TextHeight("x"), height);
  canvas_->SetFontSize(8);
  // 8 points is under half of 18, so the line must be under half as tall, allowing two pixels for
  // rounding and leading.
  EXPECT_LT(canvas_->TextHeight("Paused"), height / 2 + 2);
}

}  // namespace
}  // namespace zodavezo
