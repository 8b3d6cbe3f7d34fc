// The game state: every variable of the game under its own name and width,
// the Ship and the Sphere records. One GameState is one game; nothing about a
// game lives anywhere else except the loop's pacing record and Control's
// shot record. Flags are bools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zodavezo {

struct Ship {
  float x = 0;  // centre, pixels
  float y = 0;
  float vx = 0;  // velocity, pixels per second
  float vy = 0;
  double angle = 0;  // heading, radians, clockwise on screen; never wrapped
};

// sType values.
inline constexpr uint8_t kRock = 0;
inline constexpr uint8_t kShot = 1;

// One rock or shot, or a free entry of the pool that keeps what it last held.
struct Sphere {
  float x = 0;  // centre, pixels
  float y = 0;
  float vx = 0;  // velocity, pixels per second
  float vy = 0;
  double dir = 0;    // heading given at creation, radians
  int16_t size = 0;  // radius, pixels
  uint8_t sType = kRock;
  double life = 0;  // seconds a shot has left; 0 for rocks (no limit)
  bool active = false;
};

struct GameState {
  std::vector<std::string> menuItems;
  // The number of entries, always that of the list it counts.
  int16_t menuCount() const { return static_cast<int16_t>(menuItems.size()); }
  int16_t menuIndex = 0;
  Ship ship;
  double nextShotTime = 0;  // clock time after which the gun may fire again
  bool thrusting = false;
  double gunEnergy = 0;  // 0 to 100
  double fuel = 0;       // 0 to 100
  // The sphere pool: entries 0 to sphereTop, always sphereTop + 1 of them.
  // Reach entries by index: NewSphere may grow (and so move) the vector.
  std::vector<Sphere> spheres = std::vector<Sphere>(1);
  int16_t sphereTop = 0;
  bool running = false;
  bool paused = false;
  bool aimLine = false;
  bool inMenu = false;
};

}  // namespace zodavezo
