#include "draw/scene.h"

#include <cmath>
#include <string_view>

#include "draw/menu.h"
#include "draw/ship_shape.h"
#include "platform/canvas.h"
#include "platform/platform.h"
#include "rules/numbers.h"
#include "rules/trig.h"

namespace zodavezo {
namespace {

constexpr Color kRockColor = Rgb(200, 100, 50);
constexpr Color kShotColor = Rgb(255, 255, 50);
constexpr Color kAimColor = Rgb(0, 100, 0);

constexpr double kGaugeX = 20;  // centre of both gauges, pixels
constexpr double kGaugeY = 20;
constexpr int kGaugePenWidth = 3;     // pixels
constexpr int kNormalPenWidth = 1;    // pixels: what everything else is drawn with
constexpr double kFuelRadius = 15;    // pixels
constexpr double kEnergyRadius = 10;  // pixels
constexpr Color kFuelColor = 255;     // red
// The gun-energy arc's colour value is -1, all 32 bits set, which names no
// plain colour. The canvas draws a colour's low 24 bits, so it comes out
// white: plain on the black field and unlike the red fuel arc beside it.
constexpr Color kEnergyColor = -1;
constexpr double kFullGauge = 100;
// A full gauge spans 1.98 pi radians, leaving a sliver open at 3 o'clock.
constexpr double kFullGaugeHalfTurns = 1.98;

constexpr std::string_view kPausedLabel = "Paused";

Point RoundedPoint(double x, double y) {
  return {static_cast<int>(RoundToInt(x)), static_cast<int>(RoundToInt(y))};
}

void Line(Canvas& canvas, Point from, Point to, Color color) {
  canvas.Line(from.x, from.y, to.x, to.y, color);
}

ShipOutline OutlineOf(const Ship& ship) { return OutlineAt(ship.x, ship.y, ship.angle, 1); }

void DrawSpheres(const GameState& game, Canvas& canvas) {
  const int top = game.sphereTop;
  for (int i = 0; i <= top; ++i) {
    const Sphere& s = game.spheres[static_cast<size_t>(i)];
    if (!s.active) continue;
    const Color color = s.sType == kShot ? kShotColor : kRockColor;
    canvas.Circle(s.x, s.y, s.size, color);
  }
}

void DrawShip(const ShipOutline& outline, Canvas& canvas) {
  Line(canvas, outline.nose, outline.left, kShipColor);
  Line(canvas, outline.nose, outline.right, kShipColor);
  Line(canvas, outline.right, outline.left, kShipColor);
}

// Two lines from the tail, behind the ship, to the rear corners.
void DrawFlame(const ShipOutline& outline, Canvas& canvas) {
  Line(canvas, outline.tail, outline.left, kFlameColor);
  Line(canvas, outline.tail, outline.right, kFlameColor);
}

// From the nose along the heading, as long as the field is wide whatever the
// heading; the canvas clips what lies outside.
void DrawAimLine(const Ship& ship, const ShipOutline& outline, Canvas& canvas) {
  const double theta = ship.angle;
  const double reach = canvas.ScaleWidth();
  const Point far =
      RoundedPoint(double{ship.x} + Cos(theta) * reach, double{ship.y} + Sin(theta) * reach);
  Line(canvas, outline.nose, far, kAimColor);
}

// The angle, in radians, at which a gauge's arc ends for a level of 0 to 100.
double GaugeEnd(double level) { return level / kFullGauge * kFullGaugeHalfTurns * kPi; }

// Arcs from 3 o'clock, counter-clockwise, as far as the gauge is full.
void DrawGauges(const GameState& game, Canvas& canvas) {
  canvas.SetDrawWidth(kGaugePenWidth);
  canvas.Arc(kGaugeX, kGaugeY, kFuelRadius, kFuelColor, 0, GaugeEnd(game.fuel));
  canvas.Arc(kGaugeX, kGaugeY, kEnergyRadius, kEnergyColor, 0, GaugeEnd(game.gunEnergy));
  canvas.SetDrawWidth(kNormalPenWidth);
}

void DrawPausedLabel(Canvas& canvas) {
  const int w = canvas.TextWidth(kPausedLabel);
  const int h = canvas.TextHeight(kPausedLabel);
  const int x = static_cast<int>(IntDiv(canvas.ScaleWidth() - w, 2));
  const int y = static_cast<int>(IntDiv(canvas.ScaleHeight() - h, 2));
  canvas.MoveTo(x, y);
  canvas.Print(kPausedLabel);
}

}  // namespace

void Draw(const GameState& game, Canvas& canvas, Platform& platform) {
  canvas.Cls();
  DrawSpheres(game, canvas);
  const ShipOutline outline = OutlineOf(game.ship);
  DrawShip(outline, canvas);
  if (game.thrusting) DrawFlame(outline, canvas);
  if (game.aimLine) DrawAimLine(game.ship, outline, canvas);
  DrawGauges(game, canvas);
  if (game.paused && !game.inMenu) DrawPausedLabel(canvas);
  if (game.inMenu) DrawMenu(game, canvas);
  platform.Refresh(canvas);
}

}  // namespace zodavezo
