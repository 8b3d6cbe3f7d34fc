// Where the field goes in a window of any size, and the window's starting
// scale, as tables.
#include "sdl/field_view.h"

#include <gtest/gtest.h>

#include <utility>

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
