#include "world/control.h"

#include <cmath>

#include "platform/platform.h"
#include "rules/numbers.h"
#include "rules/trig.h"
#include "world/fudge_angle.h"
#include "world/pool.h"

namespace zodavezo {
namespace {

constexpr double kTurnRate = 1.5707963267949;  // radians per second: a quarter turn
constexpr double kThrust = 40;                 // pixels per second squared
constexpr double kFuelBurn = 20;               // fuel per second of thrust
constexpr double kMuzzleFactor = 5;            // muzzle speed = kThrust * 5 pixels per second
constexpr double kShotCost = 10;               // gun energy per shot; firing needs more
constexpr double kShotInterval = 0.2;          // seconds between shots at least
constexpr double kFuelRefill = 8;              // per second
constexpr double kGunRefill = 8;               // per second
constexpr double kGunRefillPerSpeed = 0.005;   // per second, per pixel per second of speed
// A gauge that goes over full is set just below it, so full gauges read
// 99.99 and the arc always keeps its gap.
constexpr double kGaugeFull = 100;
constexpr double kGaugeCapMargin = 0.01;

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Left and right are both polled in every frame; held together they cancel.
void Turn(GameState& game, Platform& platform, double amt) {
  if (platform.PollKey(vk::kLeft)) game.ship.angle = game.ship.angle - kTurnRate * amt;
  if (platform.PollKey(vk::kRight)) game.ship.angle = game.ship.angle + kTurnRate * amt;
}

void Thrust(GameState& game, Platform& platform, double amt) {
  // Polled first, so a tap made while the fuel is low is used up.
  const bool up_held = platform.PollKey(vk::kUp);
  if (!up_held || game.fuel < kFuelBurn * amt) return;
  Ship& ship = game.ship;
  ship.vx = ToF32(double{ship.vx} + Cos(ship.angle) * kThrust * amt);
  ship.vy = ToF32(double{ship.vy} + Sin(ship.angle) * kThrust * amt);
  game.fuel = game.fuel - kFuelBurn * amt;
  game.thrusting = true;
}

// Aims the shot along the muzzle velocity plus the ship's, snapped to a
// whole degree, and puts it into the pool at the ship's centre.
void LaunchShot(GameState& game, Shot& shot, Platform& platform) {
  const Ship& ship = game.ship;
  shot.shotVX = ToF32(Cos(ship.angle) * kThrust * kMuzzleFactor + double{ship.vx});
  shot.shotVY = ToF32(Sin(ship.angle) * kThrust * kMuzzleFactor + double{ship.vy});
  shot.shotSpeed = Length(shot.shotVX, shot.shotVY);
  shot.shotDir = FudgeAngle(shot.shotVX, shot.shotVY);
  game.gunEnergy = game.gunEnergy - kShotCost;
  // The size is left to its default: the pool still draws a random size for
  // a shot before setting its radius to 2.
  NewSphere(game, platform, kShot, game.ship.x, game.ship.y, shot.shotDir, shot.shotSpeed);
  game.nextShotTime = double{platform.ClockSeconds()} + kShotInterval;
}

void Fire(GameState& game, Shot& shot, Platform& platform) {
  // Polled first, so a tap made while the gun is not ready is used up.
  const bool space_held = platform.PollKey(vk::kSpace);
  const bool gun_ready = LaterAsF32(platform.ClockSeconds(), game.nextShotTime);
  if (space_held && gun_ready && game.gunEnergy > kShotCost) LaunchShot(game, shot, platform);
}

void CapGauge(double& gauge) {
  if (gauge > kGaugeFull) gauge = kGaugeFull - kGaugeCapMargin;
}

// Both gauges refill in every unpaused frame; the gun refills faster the
// faster the ship flies.
void Refill(GameState& game, double amt) {
  game.fuel = game.fuel + kFuelRefill * amt;
  CapGauge(game.fuel);
  const double speed = Length(game.ship.vx, game.ship.vy);
  game.gunEnergy = game.gunEnergy + kGunRefill * amt + kGunRefillPerSpeed * speed * amt;
  CapGauge(game.gunEnergy);
}

}  // namespace

void Control(GameState& game, Shot& shot, Platform& platform, double amt) {
  if (game.paused) return;
  game.thrusting = false;
  Turn(game, platform, amt);
  Thrust(game, platform, amt);
  Fire(game, shot, platform);
  Refill(game, amt);
}

}  // namespace zodavezo
