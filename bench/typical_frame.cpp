/*
 * Builds the benchmark game states: rocks on a staggered grid and shots on a ring around a ship at
 * the field's centre, with the frame flags (thrust, aim line) and then the menu flags set on top.
 * TypicalMenuFrame starts from TypicalFrame, which starts from TypicalWorld.
 */
#include "typical_frame.h"

#include <cmath>
#include <string>

#include "rules/field.h"
#include "rules/numbers.h"

namespace zodavezo::bench {
namespace {

constexpr int kRockGridColumns = 4;
constexpr float kShotSpeed = 200;  // pixels per second
constexpr double kShotLife = 3;    // seconds left

// Rocks on a 4-column grid, clear of the middle where the ship is.
Sphere RockAt(int i) {
  Sphere rock;
  const int column = i % kRockGridColumns;
  const int row = i / kRockGridColumns;
  // Odd rows shift 60 pixels right: i = 5 is column 1, row 1, at x 320, y 190, size 18.
  rock.x = ToF32(60.0 + column * 200.0 + (row % 2) * 60.0);
  rock.y = ToF32(40.0 + row * 150.0);
  // Every rock moves at 20 pixels per second, heading 0.7 radians further round than the one
  // before.
  rock.dir = i * 0.7;
  rock.vx = ToF32(std::cos(rock.dir) * 20);
  rock.vy = ToF32(std::sin(rock.dir) * 20);
  rock.size = static_cast<int16_t>(13 + i % 6);
  rock.sType = kRock;
  rock.active = true;
  return rock;
}

// Shots on a ring about the ship, between it and the rocks.
Sphere ShotAt(int i, int count) {
  Sphere shot;
  const double angle = 2 * kPi * i / count;
  // Cycles through 30, 42, 54 and 66 pixels.
  const double distance = 30 + (i % 4) * 12;  // pixels from the ship
  shot.x = ToF32(kFieldWidth / 2.0 + std::cos(angle) * distance);
  shot.y = ToF32(kFieldHeight / 2.0 + std::sin(angle) * distance);
  shot.dir = angle;
  shot.vx = ToF32(std::cos(angle) * kShotSpeed);
  shot.vy = ToF32(std::sin(angle) * kShotSpeed);
  shot.size = 2;
  shot.sType = kShot;
  shot.life = kShotLife;
  shot.active = true;
  return shot;
}

}  // namespace

GameState TypicalWorld(int rocks, int shots) {
  GameState game;
  game.menuItems = {"Continue", "Restart", "Exit"};
  game.ship.x = kFieldWidth / 2.0f;
  game.ship.y = kFieldHeight / 2.0f;
  game.ship.vx = 12;
  game.ship.vy = -5;
  game.ship.angle = 0.7;
  game.fuel = 70;
  game.gunEnergy = 55;
  game.running = true;
  game.spheres.clear();
  for (int i = 0; i < rocks; ++i) game.spheres.push_back(RockAt(i));
  for (int i = 0; i < shots; ++i) game.spheres.push_back(ShotAt(i, shots));
  // Index of the last sphere, as the draw loop reads it inclusively.
  game.sphereTop = static_cast<int16_t>(game.spheres.size() - 1);
  return game;
}

GameState TypicalFrame() {
  GameState game = TypicalWorld(kTypicalRocks, kTypicalShots);
  game.thrusting = true;
  game.aimLine = true;
  return game;
}

GameState TypicalMenuFrame() {
  GameState game = TypicalFrame();
  game.inMenu = true;
  game.paused = true;
  // Highlights the first entry, Continue.
  game.menuIndex = 0;
  return game;
}

}  // namespace zodavezo::bench
