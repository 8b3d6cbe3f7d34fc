// WorldTestPlatform: the scripted platform with two things the world's tests
// need to see: random numbers handed out from a queue (the seeded generator
// takes over when it runs dry), and a log of every key poll in order.
//
//   WorldTestPlatform platform;
//   platform.QueueRandom({0.5f, 0.25f});
//   NewSphere(game, platform, kRock, 10, 20, 0, 5);  // size from 0.5f
//   EXPECT_EQ(platform.draws(), 1);
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "scripted/scripted_platform.h"
#include "world/game_state.h"

namespace zodavezo {

class WorldTestPlatform : public ScriptedPlatform {
 public:
  static constexpr double kStartClock = 1000;  // seconds

  WorldTestPlatform() : ScriptedPlatform(/*seed=*/1, kStartClock) {}

  float RandomUnit() override {
    ++draws_;
    if (queued_.empty()) return ScriptedPlatform::RandomUnit();
    const float value = queued_.front();
    queued_.pop_front();
    return value;
  }

  bool PollKey(int key_code) override {
    polls_.push_back(key_code);
    return ScriptedPlatform::PollKey(key_code);
  }

  void QueueRandom(std::initializer_list<float> values) {
    queued_.insert(queued_.end(), values.begin(), values.end());
  }
  // Random numbers drawn so far, queued or not.
  int64_t draws() const { return draws_; }
  // Numbers still queued: a test that queued exactly what it expects to be
  // drawn checks that this is 0 afterwards.
  size_t queued() const { return queued_.size(); }
  // The key codes polled so far, in order.
  const std::vector<int>& polls() const { return polls_; }

 private:
  std::deque<float> queued_;
  int64_t draws_ = 0;
  std::vector<int> polls_;
};

// A game with an empty pool: sphereTop 0 and its one entry free, the ship at
// rest in the middle heading right, full gauges.
inline GameState EmptyField() {
  GameState game;
  game.ship.x = 397;
  game.ship.y = 300;
  game.fuel = 100;
  game.gunEnergy = 100;
  return game;
}

// Gives the pool the entries 0 to `top`, all free and zero.
inline void SetPoolTop(GameState& game, int16_t top) {
  game.sphereTop = top;
  game.spheres.assign(static_cast<size_t>(top) + 1, Sphere{});
}

// Writes a live entry straight into the pool at `index` (within sphereTop),
// drawing no random numbers.
inline void PutSphere(GameState& game, int16_t index, Sphere sphere) {
  sphere.active = true;
  game.spheres.at(static_cast<size_t>(index)) = sphere;
}

inline Sphere RockAt(float x, float y, int16_t size) {
  Sphere rock;
  rock.x = x;
  rock.y = y;
  rock.size = size;
  rock.sType = kRock;
  return rock;
}

inline Sphere ShotAt(float x, float y, double life = 5) {
  Sphere shot;
  shot.x = x;
  shot.y = y;
  shot.size = 2;
  shot.sType = kShot;
  shot.life = life;
  return shot;
}

}  // namespace zodavezo
