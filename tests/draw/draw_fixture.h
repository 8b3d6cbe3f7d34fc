// What the drawing tests share: the game's font, a canvas and a scripted
// platform, and a game state with an empty pool, empty gauges and the ship
// parked low on the right, clear of the gauges, the pause label and the menu
// panel, so that each test sees only what it adds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/scene.h"
#include "platform/canvas.h"
#include "rules/color.h"
#include "scripted/scripted_platform.h"
#include "support/game_font.h"
#include "text/freetype_font.h"
#include "world/game_state.h"

namespace zodavezo {

class DrawTest : public ::testing::Test {
 protected:
  DrawTest() : font_(OpenGameFont()), canvas_(*font_) {
    game_.ship.x = 650;
    game_.ship.y = 520;
  }

  void DrawFrame() { Draw(game_, canvas_, platform_); }

  Color At(int x, int y) const { return canvas_.Pixel(x, y); }

  // Appends an active rock or shot to the pool.
  void AddSphere(uint8_t type, float x, float y, int16_t size) {
    Sphere sphere;
    sphere.x = x;
    sphere.y = y;
    sphere.size = size;
    sphere.sType = type;
    sphere.active = true;
    game_.spheres.push_back(sphere);
    game_.sphereTop = static_cast<int16_t>(game_.spheres.size() - 1);
  }

  std::vector<uint32_t> Picture() const {
    return {canvas_.Pixels(), canvas_.Pixels() + kFieldWidth * kFieldHeight};
  }

  std::unique_ptr<Font> font_;
  Canvas canvas_;
  ScriptedPlatform platform_{1, 1000};
  GameState game_;
};

}  // namespace zodavezo
