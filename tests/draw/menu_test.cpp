/*
 * Checks the menu's drawing and hit-testing on the shared drawing fixture with the menu open. The
 * panel must tint what lies under it, carry a closed white frame and a credit line at its foot,
 * and put the highlight bar exactly where the canvas's own text metrics place the selected entry.
 * MenuEntryAt and MenuEntryCenter are checked against the bars actually drawn, so the press
 * geometry and the drawing cannot drift apart. DrawMenu must restore the draw mode and font size,
 * and DrawRectangle must accept its rows in either order.
 */
#include "draw/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "rules/numbers.h"

namespace zodavezo {
namespace {

constexpr Color kPanelColor = Rgb(64, 64, 112);
constexpr Color kHighlightColor = Rgb(80, 80, 144);
// The panel on the 794 x 600 field.
constexpr int kLeft = 297;
constexpr int kTop = 225;
constexpr int kRight = kLeft + 200;
constexpr int kBottom = kTop + 150;

// Brighter than the panel in red: text blended over it.
bool IsText(Color c) { return RedOf(c) > RedOf(kHighlightColor); }

class MenuTest : public DrawTest {
 protected:
  MenuTest() { game_.inMenu = true; }

  void OpenFullMenu(int16_t index) {
    game_.menuItems = {"Continue", "Restart", "Exit"};
    game_.menuIndex = index;
  }
};

TEST_F(MenuTest, PanelTintsWhatLiesUnderIt) {
  // Centre at 330, so the outline crosses 345 on the same row, inside the panel.
  AddSphere(kRock, 330, 260, 15);
  DrawFrame();

  // The tint changes the rock's colour, while a black pixel becomes exactly the panel colour.
  EXPECT_EQ(At(345, 260), Rgb(200, 100, 114)) << "a rock under the panel";
  EXPECT_EQ(At(330, 260), kPanelColor) << "the black field under the panel";
  EXPECT_EQ(At(kLeft - 1, 260), kBlack);
}

TEST_F(MenuTest, FrameIsWhiteAndClosed) {
  DrawFrame();

  // Corners and midpoints of all four edges; the pixels one past the right and bottom stay black,
  // so both edges are drawn inclusive.
  for (int x : {kLeft, (kLeft + kRight) / 2, kRight}) {
    EXPECT_EQ(At(x, kTop), kWhite) << x;
    EXPECT_EQ(At(x, kBottom), kWhite) << x;
  }
  for (int y : {kTop, (kTop + kBottom) / 2, kBottom}) {
    EXPECT_EQ(At(kLeft, y), kWhite) << y;
    EXPECT_EQ(At(kRight, y), kWhite) << y;
  }
  EXPECT_EQ(At(kRight + 1, 300), kBlack);
  EXPECT_EQ(At(300, kBottom + 1), kBlack);
}

// With no entries the panel holds only the credit line, low in the panel.
TEST_F(MenuTest, CreditLineSitsAtTheFootOfThePanel) {
  // The fixture's menuItems is empty, so only the credit line can be drawn.
  DrawFrame();

  int credit_pixels = 0;
  for (int y = kTop + 1; y < kBottom; ++y) {
    for (int x = kLeft + 1; x < kRight; ++x) {
      if (At(x, y) == kPanelColor) continue;
      EXPECT_GE(y, kBottom - 15) << x << "," << y;
      credit_pixels += IsText(At(x, y)) ? 1 : 0;
    }
  }
  // Guards against a panel with no credit at all, which the row check alone would pass.
  EXPECT_GT(credit_pixels, 50);
}

struct Box {
  // Starts inverted so the first matching pixel sets every side; right still below 0 means no
  // pixel matched.
  int left = kFieldWidth, right = -1, top = kFieldHeight, bottom = -1;
};

std::optional<Box> BoxOf(const Canvas& canvas, Color color) {
  Box box;
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      if (canvas.Pixel(x, y) != color) continue;
      box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y),
             std::max(box.bottom, y)};
    }
  }
  if (box.right < 0) return std::nullopt;
  return box;
}

class HighlightTest : public MenuTest, public ::testing::WithParamInterface<int16_t> {};

// Entries stack one text height plus 8 pixels apart from the panel's top,
// centred on the field; the bar reaches 5 pixels either side of the selected
// entry and 2 above and below it, with the entry's text on top.
TEST_P(HighlightTest, BarLiesBehindTheSelectedEntry) {
  const int16_t index = GetParam();
  OpenFullMenu(index);
  DrawFrame();

  // The menu's entries are measured at size 16, the size these expectations assume the menu draws
  // at.
  canvas_.SetFontSize(16);
  int top = kTop;
  // The sum runs up to and including the selected entry: entry 0 sits at kTop + h0 + 8, not at
  // kTop.
  for (int i = 0; i <= index; ++i) top += canvas_.TextHeight(game_.menuItems[i]) + 8;
  const std::string& item = game_.menuItems[index];
  const int w = canvas_.TextWidth(item);
  const int h = canvas_.TextHeight(item);
  const int x = (kFieldWidth - w) / 2;

  const std::optional<Box> bar = BoxOf(canvas_, kHighlightColor);
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->left, x - 5);
  EXPECT_EQ(bar->right, x + w + 4) << "a line leaves out its end point";
  EXPECT_EQ(bar->top, top - 2);
  EXPECT_EQ(bar->bottom, top + h + 2);
  int text_pixels = 0;
  for (int y = bar->top; y <= bar->bottom; ++y) {
    for (int px = bar->left; px <= bar->right; ++px) text_pixels += IsText(At(px, y)) ? 1 : 0;
  }
  // The entry's text must lie on top of the bar, not hidden under it.
  EXPECT_GT(text_pixels, 30);
}

INSTANTIATE_TEST_SUITE_P(Entries, HighlightTest, ::testing::Values(0, 1, 2));

class NoHighlightTest : public MenuTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(NoHighlightTest, IndexOutsideTheEntriesHighlightsNothing) {
  OpenFullMenu(GetParam());
  DrawFrame();

  EXPECT_FALSE(BoxOf(canvas_, kHighlightColor).has_value());
}

// 3 is one past the last entry of three, and -1 is below the first.
INSTANTIATE_TEST_SUITE_P(Outside, NoHighlightTest, ::testing::Values(3, -1));

// A press picks an entry along the rows of its line: its highlight bar and
// half the gap to the next line each side (the bar reaches 2 of the gap's 4
// rows), across the panel's width, frame included.
class PressTest : public MenuTest {
 protected:
  // The highlight bar of each entry, as drawn with that entry selected.
  std::vector<Box> DrawnBars() {
    // Draws each selection in turn and keeps its bar; the menu is left open with entry 2 selected.
    std::vector<Box> bars;
    for (int16_t index = 0; index < 3; ++index) {
      OpenFullMenu(index);
      DrawFrame();
      bars.push_back(BoxOf(canvas_, kHighlightColor).value());
    }
    return bars;
  }

  int EntryAt(int x, int y) const { return MenuEntryAt(game_, canvas_, FieldPoint{x, y}); }
};

TEST_F(PressTest, PicksTheEntryWhoseLineHoldsThePoint) {
  const std::vector<Box> bars = DrawnBars();
  struct Case {
    std::string what;
    int x, y;
    int entry;
  };
  // A bar covers top to bottom, and its line adds two rows above and one below, so top - 3 and
  // bottom + 2 fall just outside.
  std::vector<Case> cases = {
      {"above the first line", kFieldWidth / 2, bars[0].top - 3, -1},
      {"below the last line", kFieldWidth / 2, bars[2].bottom + 2, -1},
      {"on the credit line", kFieldWidth / 2, kBottom - 5, -1},
      {"above the panel", kFieldWidth / 2, kTop - 1, -1},
      {"below the panel", kFieldWidth / 2, kBottom + 1, -1},
      {"far off the panel", 100, 100, -1},
  };
  for (int i = 0; i < 3; ++i) {
    const Box& bar = bars[static_cast<size_t>(i)];
    const int middle = (bar.top + bar.bottom) / 2;
    const std::string name = "entry " + std::to_string(i) + " ";
    cases.push_back({name + "first row", kFieldWidth / 2, bar.top - 2, i});
    cases.push_back({name + "last row", kFieldWidth / 2, bar.bottom + 1, i});
    // The frame columns kLeft and kRight still count; one column beyond either gives -1.
    cases.push_back({name + "left edge of the panel", kLeft, middle, i});
    cases.push_back({name + "right edge of the panel", kRight, middle, i});
    cases.push_back({name + "left of the panel", kLeft - 1, middle, -1});
    cases.push_back({name + "right of the panel", kRight + 1, middle, -1});
  }
  for (const Case& c : cases) EXPECT_EQ(EntryAt(c.x, c.y), c.entry) << c.what;
}

TEST_F(PressTest, PicksNothingWithTheMenuClosed) {
  const std::vector<Box> bars = DrawnBars();
  // The entries stay set, so only the closed menu makes every press miss.
  game_.inMenu = false;
  for (const Box& bar : bars) {
    EXPECT_EQ(EntryAt((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2), -1);
  }
}

TEST_F(PressTest, CenterLiesInTheEntrysBar) {
  const std::vector<Box> bars = DrawnBars();
  for (int i = 0; i < 3; ++i) {
    const Box& bar = bars[static_cast<size_t>(i)];
    const std::optional<FieldPoint> center = MenuEntryCenter(game_, canvas_, i);
    ASSERT_TRUE(center.has_value()) << i;
    // Integer halving on either side may differ by one pixel, hence the tolerance.
    EXPECT_LE(std::abs(center->x - (bar.left + bar.right) / 2), 1) << i;
    EXPECT_LE(std::abs(center->y - (bar.top + bar.bottom) / 2), 1) << i;
    EXPECT_EQ(MenuEntryAt(game_, canvas_, *center), i);
  }
  EXPECT_FALSE(MenuEntryCenter(game_, canvas_, 3).has_value());
  EXPECT_FALSE(MenuEntryCenter(game_, canvas_, -1).has_value());
}

TEST_F(MenuTest, LeavesCopyPenAndTheFontSizeItFound) {
  OpenFullMenu(1);
  // A size other than the menu's, so the check proves DrawMenu puts back what it found.
  canvas_.SetFontSize(12);
  DrawMenu(game_, canvas_);

  EXPECT_EQ(canvas_.Mode(), DrawMode::kCopyPen);
  EXPECT_EQ(canvas_.FontSize(), 12);
}

TEST(DrawRectangle, ReversedRowsFillTheSameRows) {
  const std::unique_ptr<Font> font = OpenGameFont();
  Canvas reversed(*font);
  Canvas ordered(*font);
  const Color kBlue = Rgb(0, 0, 255);

  // The last two numbers are rows given in either order; column 12 lies between 10 and 20, and
  // checking from 28 to 42 covers two rows beyond each end of the 30 to 40 fill.
  DrawRectangle(reversed, 10, 20, 40, 30, kBlue);
  DrawRectangle(ordered, 10, 20, 30, 40, kBlue);

  for (int y = 28; y <= 42; ++y) {
    const Color expected = y >= 30 && y <= 40 ? kBlue : kBlack;
    EXPECT_EQ(reversed.Pixel(12, y), expected) << y;
    EXPECT_EQ(ordered.Pixel(12, y), reversed.Pixel(12, y)) << y;
  }
}

}  // namespace
}  // namespace zodavezo
