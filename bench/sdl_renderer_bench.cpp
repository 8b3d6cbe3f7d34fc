/*
 * Draws the typical frame with SDL2's software renderer onto an off-screen XRGB8888 surface, as a
 * figure to set beside the canvas. DrawScene clears to black, gathers rock and shot outlines into
 * point lists and the gauge arcs into squares, then issues one batched draw call per colour.
 * DrawPanel adds the menu panel on top when the state is in the menu. Frame keeps its vectors
 * between iterations, so each pass only clears and refills them.
 */
#include "sdl_renderer_bench.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/circle_outline.h"
#include "rules/field.h"
#include "rules/numbers.h"
#include "typical_frame.h"

namespace zodavezo::bench {
namespace {

constexpr double kFullTurn = 2 * kPi;  // radians
constexpr int kGaugeX = 20;            // pixels
constexpr int kGaugeY = 20;
constexpr int kFuelRadius = 15;  // pixels
constexpr int kEnergyRadius = 10;
constexpr int kGaugePen = 3;  // pixels a side of the brush
// A full gauge sweeps 1.98 half turns, just short of a whole circle.
constexpr double kGaugeHalfTurns = 1.98;
constexpr int kPanelWidth = 200;  // pixels
constexpr int kPanelHeight = 150;

struct Rgb8 {
  Uint8 r, g, b;
};
constexpr Rgb8 kRock = {200, 100, 50};
constexpr Rgb8 kShot = {255, 255, 50};
constexpr Rgb8 kWhite = {255, 255, 255};
constexpr Rgb8 kRed = {255, 0, 0};
constexpr Rgb8 kAim = {0, 100, 0};
constexpr Rgb8 kPanel = {64, 64, 112};
constexpr Rgb8 kHighlight = {80, 80, 144};

void SetColor(SDL_Renderer* renderer, Rgb8 color) {
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, SDL_ALPHA_OPAQUE);
}

// The canvas's own circle outline, appended to `points`.
void AppendCircle(int cx, int cy, int radius, std::vector<SDL_Point>& points) {
  // Takes the same outline points the canvas uses, so both renderers touch the same pixels.
  ForEachOutlinePoint(cx, cy, radius, [&](int64_t x, int64_t y) {
    points.push_back({static_cast<int>(x), static_cast<int>(y)});
  });
}

// The arc's outline points from angle 0 to `end`, each as a 3 x 3 square.
void AppendArc(int radius, double end, std::vector<SDL_Point>& scratch,
               std::vector<SDL_Rect>& squares) {
  scratch.clear();
  AppendCircle(kGaugeX, kGaugeY, radius, scratch);
  for (const SDL_Point& p : scratch) {
    // Screen y grows downward, so the y difference is flipped to measure angles counterclockwise
    // from east; negative results are moved into 0 to 2π.
    double turn = std::atan2(kGaugeY - p.y, p.x - kGaugeX);
    if (turn < 0) turn += kFullTurn;
    // The square starts one pixel up and left, centring the 3-pixel brush on the outline point.
    if (turn <= end) squares.push_back({p.x - 1, p.y - 1, kGaugePen, kGaugePen});
  }
}

struct Frame {
  std::vector<SDL_Point> rocks;
  std::vector<SDL_Point> shots;
  std::vector<SDL_Point> scratch;
  std::vector<SDL_Rect> fuel;
  std::vector<SDL_Rect> energy;
};

void DrawScene(SDL_Renderer* renderer, const GameState& game, Frame& frame) {
  SetColor(renderer, {0, 0, 0});
  SDL_RenderClear(renderer);
  frame.rocks.clear();
  frame.shots.clear();
  // sphereTop is the last index in use, inclusive; inactive slots up to it are skipped.
  for (int i = 0; i <= game.sphereTop; ++i) {
    const Sphere& s = game.spheres[static_cast<size_t>(i)];
    if (!s.active) continue;
    // Rocks and shots go to separate lists so each colour takes one draw call.
    AppendCircle(static_cast<int>(RoundToInt(s.x)), static_cast<int>(RoundToInt(s.y)), s.size,
                 s.sType == zodavezo::kShot ? frame.shots : frame.rocks);
  }
  SetColor(renderer, kRock);
  SDL_RenderDrawPoints(renderer, frame.rocks.data(), static_cast<int>(frame.rocks.size()));
  SetColor(renderer, kShot);
  SDL_RenderDrawPoints(renderer, frame.shots.data(), static_cast<int>(frame.shots.size()));

  const double theta = game.ship.angle;
  const double x = game.ship.x;
  const double y = game.ship.y;
  auto at = [&](double angle, double length) {
    return SDL_Point{static_cast<int>(RoundToInt(x + std::cos(angle) * length)),
                     static_cast<int>(RoundToInt(y + std::sin(angle) * length))};
  };
  // Nose 10 pixels ahead along the heading, rear corners 5 pixels out at ±0.7π; repeating the nose
  // closes the triangle with four points, three lines.
  const SDL_Point nose = at(theta, 10);
  const SDL_Point left = at(theta + 0.7 * kPi, 5);
  const SDL_Point right = at(theta - 0.7 * kPi, 5);
  const SDL_Point ship[] = {nose, left, right, nose};
  SetColor(renderer, kWhite);
  SDL_RenderDrawLines(renderer, ship, 4);
  if (game.thrusting) {
    // The flame's tip lies 7 pixels straight behind, drawn as two lines from the rear corners.
    const SDL_Point tail = at(theta + kPi, 7);
    const SDL_Point flame[] = {left, tail, right};
    SetColor(renderer, kRed);
    SDL_RenderDrawLines(renderer, flame, 3);
  }
  if (game.aimLine) {
    // Ends kFieldWidth pixels from the ship's centre along the heading.
    const SDL_Point far = at(theta, kFieldWidth);
    SetColor(renderer, kAim);
    SDL_RenderDrawLine(renderer, nose.x, nose.y, far.x, far.y);
  }

  frame.fuel.clear();
  frame.energy.clear();
  // Fuel and gun energy run to 100: fuel 70 gives 0.7 × 1.98π ≈ 4.35 radians, energy 55 about
  // 3.42.
  AppendArc(kFuelRadius, game.fuel / 100 * kGaugeHalfTurns * kPi, frame.scratch, frame.fuel);
  AppendArc(kEnergyRadius, game.gunEnergy / 100 * kGaugeHalfTurns * kPi, frame.scratch,
            frame.energy);
  SetColor(renderer, kRed);
  SDL_RenderFillRects(renderer, frame.fuel.data(), static_cast<int>(frame.fuel.size()));
  SetColor(renderer, kWhite);
  SDL_RenderFillRects(renderer, frame.energy.data(), static_cast<int>(frame.energy.size()));
}

// The panel added (the nearest SDL has to the merge pen), its frame and the
// highlight bar; SDL has no text of its own, so the entries are left out.
void DrawPanel(SDL_Renderer* renderer) {
  const int left = (kFieldWidth - kPanelWidth) / 2;
  const int top = (kFieldHeight - kPanelHeight) / 2;
  // The extra pixel each way makes the outline span 297 to 497 across and 225 to 375 down.
  const SDL_Rect panel = {left, top, kPanelWidth + 1, kPanelHeight + 1};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
  SetColor(renderer, kPanel);
  SDL_RenderFillRect(renderer, &panel);
  // Additive blending is switched off again so the outline and bar overwrite instead of adding.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SetColor(renderer, kWhite);
  SDL_RenderDrawRect(renderer, &panel);
  // The highlight bar sits 60 pixels in and 25 down, here at 357,250.
  const SDL_Rect bar = {left + 60, top + 25, 80, 22};
  SetColor(renderer, kHighlight);
  SDL_RenderFillRect(renderer, &bar);
}

void SdlSoftwareFrame(benchmark::State& state, const GameState& game) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kFieldWidth, kFieldHeight, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    // A surface made without a renderer is freed before skipping.
    if (surface != nullptr) SDL_FreeSurface(surface);
    return;
  }
  Frame frame;
  for (auto _ : state) {
    DrawScene(renderer, game, frame);
    if (game.inMenu) DrawPanel(renderer);
    SDL_RenderFlush(renderer);  // SDL queues the commands: run them now
    benchmark::DoNotOptimize(surface->pixels);
    benchmark::ClobberMemory();
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace

void RegisterSdlRendererBenchmarks() {
  benchmark::RegisterBenchmark("SdlSoftwareRenderer/TypicalFrame", SdlSoftwareFrame,
                               TypicalFrame());
  benchmark::RegisterBenchmark("SdlSoftwareRenderer/TypicalFrameWithPanel", SdlSoftwareFrame,
                               TypicalMenuFrame());
}

}  // namespace zodavezo::bench
