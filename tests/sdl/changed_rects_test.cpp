// How a frame's changed rows become the rectangles sent to the screen.
#include "sdl/changed_rects.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zodavezo {
namespace {

using Rows = std::vector<std::array<int, 4>>;  // left, top, right, bottom

// Feeds each row to a fresh ChangedRects in order, then turns every rectangle from Finished() back
// from x, y, w, h into left, top, right, bottom, so the tables on both sides read alike: an
// SDL_Rect {2, 3, 10, 3} comes back as {2, 3, 12, 6}.
std::vector<std::array<int, 4>> Sent(const Rows& rows) {
  ChangedRects changed;
  for (const auto& [left, top, right, bottom] : rows) changed.Add(left, top, right, bottom);
  std::vector<std::array<int, 4>> sent;
  for (const SDL_Rect& rect : changed.Finished()) {
    sent.push_back({rect.x, rect.y, rect.x + rect.w, rect.y + rect.h});
  }
  return sent;
}

TEST(ChangedRects, Table) {
  struct Case {
    const char* what;
    Rows rows;
    Rows sent;
  };
  // In the joining case the rows span 3 to 4, 4 to 5 and 5 to 6, each touching the next, so they
  // make one band from top 3 to bottom 6, with left the least of 5, 2 and 6 and right the greatest
  // of 9, 7 and 12.
  const Case cases[] = {
      {"nothing changed", {}, {}},
      {"one row", {{5, 3, 9, 4}}, {{5, 3, 9, 4}}},
      {"adjacent rows join, as wide as the widest",
       {{5, 3, 9, 4}, {2, 4, 7, 5}, {6, 5, 12, 6}},
       {{2, 3, 12, 6}}},
      {"a gap of a row starts a new band",
       {{5, 3, 9, 4}, {5, 5, 9, 6}},
       {{5, 3, 9, 4}, {5, 5, 9, 6}}},
      {"scaled rows two high join", {{0, 0, 4, 2}, {0, 2, 4, 4}}, {{0, 0, 4, 4}}},
      {"empty rows are nothing", {{5, 3, 5, 4}, {7, 8, 9, 8}}, {}},
  };
  for (const Case& test : cases) EXPECT_EQ(Sent(test.rows), test.sent) << test.what;
}

TEST(ChangedRects, TooManyBandsGoAsOneBox) {
  Rows rows;
  // Each row is one high with a row's gap before the next (top 2 * band), so no two join; the loop
  // makes kMostBands + 1 bands.
  for (int band = 0; band <= ChangedRects::kMostBands; ++band) {
    rows.push_back({band, 2 * band, band + 3, 2 * band + 1});
  }
  const int last = ChangedRects::kMostBands;
  // One band past the limit sends a single box around all of them: left 0 from the first row,
  // right and bottom from the last.
  EXPECT_EQ(Sent(rows), (Rows{{0, 0, last + 3, 2 * last + 1}}));
  // Without the extra row, exactly kMostBands bands are sent apart.
  rows.pop_back();
  EXPECT_EQ(Sent(rows).size(), static_cast<size_t>(ChangedRects::kMostBands));
}

}  // namespace
}  // namespace zodavezo
