#include "draw/menu.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/canvas.h"
#include "rules/numbers.h"

namespace zodavezo {
namespace {

constexpr int kPanelWidth = 200;   // pixels
constexpr int kPanelHeight = 150;  // pixels
// Merged (ORed) into the scene, so rocks and shots under the panel show
// through with a blue tint: a rock's RGB(200, 100, 50) reads RGB(200, 100, 114).
constexpr Color kPanelColor = Rgb(64, 64, 112);      // 7356480
constexpr Color kFrameColor = kWhite;                // 16777215
constexpr Color kHighlightColor = Rgb(80, 80, 144);  // 9457744

// The game's authors as a group, and its address. Short enough to end inside
// the 200-pixel panel at 8 points; the reserved .example name points at no
// one else's site until the project has one of its own.
constexpr std::string_view kCredit = " By the developers - zodavezo.example";
constexpr double kCreditFontSize = 8;  // points
// The credit line's top lies this far above the panel's bottom edge.
constexpr int kCreditRise = 15;  // pixels

constexpr double kEntryFontSize = 16;  // points
constexpr int kEntryGap = 8;           // pixels between one entry and the next
constexpr int kHighlightMarginX = 5;   // pixels of bar left and right of the text
constexpr int kHighlightMarginY = 2;   // pixels of bar above and below the text

int16_t ToInt16(int64_t value) { return static_cast<int16_t>(value); }

// The see-through panel and its white frame, with (left, top) its corner.
void DrawPanel(Canvas& canvas, int16_t left, int16_t top) {
  const int16_t right = ToInt16(left + kPanelWidth);
  const int16_t bottom = ToInt16(top + kPanelHeight);
  canvas.SetDrawMode(DrawMode::kMergePen);
  DrawRectangle(canvas, left, right, top, bottom, kPanelColor);
  canvas.SetDrawMode(DrawMode::kCopyPen);
  DrawSquare(canvas, left, right, top, bottom, kFrameColor);
}

// The entries where PlaceMenu put them, the selected one on the highlight
// bar.
void DrawEntries(const GameState& game, Canvas& canvas, const MenuPlaces& places) {
  for (size_t i = 0; i < places.entries.size(); ++i) {
    const MenuEntryPlace& entry = places.entries[i];
    if (static_cast<int>(i) == game.menuIndex) {
      DrawRectangle(canvas, ToInt16(entry.x - kHighlightMarginX),
                    ToInt16(entry.x + entry.w + kHighlightMarginX),
                    ToInt16(entry.top - kHighlightMarginY),
                    ToInt16(entry.top + entry.h + kHighlightMarginY), kHighlightColor);
    }
    canvas.MoveTo(entry.x, entry.top);
    canvas.Print(game.menuItems[i]);
  }
}

}  // namespace

void DrawRectangle(Canvas& canvas, int16_t x1, int16_t x2, int16_t y1, int16_t y2, Color color) {
  if (y2 < y1) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) canvas.Line(x1, y, x2, y, color);
}

void DrawSquare(Canvas& canvas, int16_t x1, int16_t x2, int16_t y1, int16_t y2, Color color) {
  canvas.Line(x1, y1, x2, y1, color);
  canvas.Line(x2, y2, x1, y2, color);
  canvas.Line(x2, y1, x2, y2, color);
  canvas.Line(x1, y2, x1, y1, color);
}

MenuPlaces PlaceMenu(const GameState& game, const Canvas& canvas) {
  MenuPlaces places;
  places.left = ToInt16(IntDiv(canvas.ScaleWidth() - kPanelWidth, 2));
  places.top = ToInt16(IntDiv(canvas.ScaleHeight() - kPanelHeight, 2));
  // The entries are centred on the field's width, one under the other from
  // the panel's top.
  int16_t top = places.top;
  for (const std::string& item : game.menuItems) {
    MenuEntryPlace entry;
    entry.w = ToInt16(canvas.TextWidthAt(item, kEntryFontSize));
    entry.h = ToInt16(canvas.TextHeightAt(item, kEntryFontSize));
    entry.x = ToInt16(IntDiv(canvas.ScaleWidth() - entry.w, 2));
    top = ToInt16(top + entry.h + kEntryGap);
    entry.top = top;
    places.entries.push_back(entry);
  }
  return places;
}

int MenuEntryAt(const GameState& game, const Canvas& canvas, FieldPoint point) {
  if (!game.inMenu) return -1;
  const MenuPlaces places = PlaceMenu(game, canvas);
  if (point.x < places.left || point.x > places.left + kPanelWidth) return -1;
  if (point.y < places.top || point.y > places.top + kPanelHeight) return -1;
  // Half the gap above a line and the rest of it below: the lines' rows
  // meet, so a press between two lines picks the nearer.
  constexpr int kGapAbove = kEntryGap / 2;
  for (size_t i = 0; i < places.entries.size(); ++i) {
    const MenuEntryPlace& entry = places.entries[i];
    const int first_row = entry.top - kGapAbove;
    const int end_row = entry.top + entry.h + (kEntryGap - kGapAbove);
    if (point.y >= first_row && point.y < end_row) return static_cast<int>(i);
  }
  return -1;
}

std::optional<FieldPoint> MenuEntryCenter(const GameState& game, const Canvas& canvas, int entry) {
  if (entry < 0 || entry >= game.menuCount()) return std::nullopt;
  const MenuEntryPlace place = PlaceMenu(game, canvas).entries[static_cast<size_t>(entry)];
  return FieldPoint{place.x + place.w / 2, place.top + place.h / 2};
}

void DrawMenu(const GameState& game, Canvas& canvas) {
  const MenuPlaces places = PlaceMenu(game, canvas);
  DrawPanel(canvas, places.left, places.top);

  const double font_size = canvas.FontSize();
  canvas.SetFontSize(kCreditFontSize);
  canvas.MoveTo(places.left, places.top + kPanelHeight - kCreditRise);
  canvas.Print(kCredit);

  canvas.SetFontSize(kEntryFontSize);
  DrawEntries(game, canvas, places);
  canvas.SetFontSize(font_size);
}

}  // namespace zodavezo
