#include "typical_step.h"

#include "platform/platform.h"
#include "rules/numbers.h"
#include "typical_frame.h"
#include "world/collisions.h"
#include "world/control.h"
#include "world/movement.h"

namespace zodavezo::bench {
namespace {

constexpr double kFrameSeconds = 1.0 / 30;  // amt at 30 frames per second
constexpr uint32_t kSeed = 1;
constexpr double kClock = 1000;  // seconds

}  // namespace

TypicalStep::TypicalStep(int rocks, int shots)
    : field_(TypicalWorld(rocks, shots)), game_(field_), platform_(kSeed, kClock) {
  platform_.Hold(vk::kLeft);
  platform_.Hold(vk::kUp);
  platform_.Hold(vk::kSpace);
}

void TypicalStep::Run() {
  game_ = field_;
  Control(game_, shot_, platform_, kFrameSeconds);
  Movement(game_, ToF32(kFrameSeconds));
  Collisions(game_, platform_);
}

}  // namespace zodavezo::bench
