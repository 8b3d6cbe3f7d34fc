// Where the field goes in a window of any size, and the window's starting
// scale, as tables.
#include "sdl/field_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "rules/field.h"

namespace zodavezo {
namespace {

TEST(FitField, Table) {
  struct Case {
    int width, height;
    FieldView view;
  };
  const Case cases[] = {
      {794, 600, {0, 0, 794, 600}},                // the 1:1 window: all field
      {1588, 1200, {0, 0, 1588, 1200}},            // 2x exactly
      {1920, 1080, {563, 240, 794, 600}},          // 1080 holds 1.8 fields: 1x, centred
      {1920, 1200, {166, 0, 1588, 1200}},          // 2x, margins left and right
      {2560, 1440, {486, 120, 1588, 1200}},        // 1440p: 2x, margins all round
      {3840, 2160, {729, 180, 3 * 794, 3 * 600}},  // 4K: 3x
      {800, 1000, {3, 200, 794, 600}},             // taller than wide: margins above and below
      {795, 601, {0, 0, 794, 600}},                // odd margins round down on the left and top
      {397, 300, {0, 0, 397, 300}},                // half: the largest fractional fit
      {400, 600, {0, 149, 400, 302}},              // narrow: the width sets the size
      {794, 300, {198, 0, 397, 300}},              // low: the height sets the size
      {1, 1, {0, 0, 1, 1}},                        // never empty while the window is not
      {0, 600, {0, 0, 0, 0}},                      // no window, no field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const FieldView view = FitField(c.width, c.height);
    EXPECT_EQ(view.x, c.view.x);
    EXPECT_EQ(view.y, c.view.y);
    EXPECT_EQ(view.w, c.view.w);
    EXPECT_EQ(view.h, c.view.h);
  }
}

// A point of the window is read as the field pixel shown there: the window
// pixel holding it, then the field pixel the view shows in that pixel.
TEST(FieldPointAt, Table) {
  struct Case {
    const char* what;
    WindowSize window;
    double x, y;
    std::optional<FieldPoint> field;
  };
  constexpr WindowSize k1x{794, 600, 794, 600};
  constexpr WindowSize k2x{1588, 1200, 1588, 1200};
  constexpr WindowSize kMargins{1920, 1080, 1920, 1080};  // 1x at (563, 240)
  constexpr WindowSize kHalf{397, 300, 397, 300};
  constexpr WindowSize kNarrow{500, 600, 500, 600};   // 500 x 377 at (0, 111)
  constexpr WindowSize kDense{794, 600, 1588, 1200};  // two pixels a unit
  const Case cases[] = {
      {"1x: the first pixel", k1x, 0, 0, FieldPoint{0, 0}},
      {"1x: anywhere in a pixel", k1x, 400.99, 300.5, FieldPoint{400, 300}},
      {"1x: the last pixel", k1x, 793.5, 599.9, FieldPoint{793, 599}},
      {"1x: past the right edge", k1x, 794, 10, std::nullopt},
      {"1x: left of the window", k1x, -0.5, 10, std::nullopt},
      {"2x: two window pixels a field pixel", k2x, 11, 3, FieldPoint{5, 1}},
      {"2x: the last pixel", k2x, 1587, 1199, FieldPoint{793, 599}},
      {"margins: the left one", kMargins, 562.9, 300, std::nullopt},
      {"margins: the field's corner", kMargins, 563, 240, FieldPoint{0, 0}},
      {"margins: the top one", kMargins, 600, 239.9, std::nullopt},
      {"margins: the bottom one", kMargins, 600, 840, std::nullopt},
      {"margins: the right one", kMargins, 1357, 300, std::nullopt},
      {"half: every other field pixel", kHalf, 100, 50, FieldPoint{200, 100}},
      {"half: the last pixel", kHalf, 396.5, 299, FieldPoint{792, 598}},
      {"fractional: 500 / 794", kNarrow, 250, 111 + 188, FieldPoint{397, 299}},
      {"fractional: the margin above", kNarrow, 250, 110, std::nullopt},
      {"fractional: the margin below", kNarrow, 250, 111 + 377, std::nullopt},
      {"dense: half a unit is a pixel", kDense, 397.25, 0.75, FieldPoint{397, 0}},
      {"dense: the last pixel", kDense, 793.75, 599.5, FieldPoint{793, 599}},
      {"no window", WindowSize{}, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldPointAt(c.window, c.x, c.y), c.field) << c.what;
  }
}

// The presenters copy field pixel f to the window pixels from
// FirstWindowPixel(f) to FirstWindowPixel(f + 1); a pointer on any of them
// reads f back, at whole and fractional scales.
TEST(FieldPixelShownAt, ReadsBackWhatThePresenterCopiedThere) {
  for (int shown : {794, 1588, 2382, 397, 500, 123}) {
    for (int d = 0; d < shown; ++d) {
      const int f = FieldPixelShownAt(d, kFieldWidth, shown);
      ASSERT_LE(FirstWindowPixel(f, kFieldWidth, shown), d) << shown << " " << d;
      ASSERT_GT(FirstWindowPixel(f + 1, kFieldWidth, shown), d) << shown << " " << d;
    }
  }
}

TEST(ScaleForDpi, RoundsToAWholeScale) {
  const std::pair<float, int> cases[] = {
      {96, 1},  {120, 1}, {143, 1}, {144, 2}, {192, 2}, {240, 3},
      {288, 3}, {384, 4}, {72, 1},  {30, 1},  {0, 1},   {-5, 1},
  };
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(ScaleForDpi(dpi), scale) << dpi;
}

TEST(FittingScale, NeverLargerThanTheScreen) {
  EXPECT_EQ(FittingScale(2, 1920, 1200), 2);
  EXPECT_EQ(FittingScale(2, 1920, 1040), 1);  // 1200 high does not fit
  EXPECT_EQ(FittingScale(8, 3840, 2100), 3);
  EXPECT_EQ(FittingScale(3, 640, 480), 1);  // even 1x does not fit: 1 still
  EXPECT_EQ(FittingScale(4, 0, 0), 4);      // screen unknown
  EXPECT_EQ(FittingScale(0, 1920, 1080), 1);
}

}  // namespace
}  // namespace zodavezo
