/*
 * Holds left, up and space from construction, and each Run restores the fixed field, then applies
 * control, movement and collisions in that order.
 */
#include "typical_step.h"

#include "platform/platform.h"
#include "rules/numbers.h"
#include "typical_frame.h"
#include "world/collisions.h"
#include "world/control.h"
#include "world/movement.h"

namespace zodavezo::bench {

TypicalStep::TypicalStep()
    : field_(TypicalWorld(kStepRocks, kStepShots)),
      game_(field_),
      platform_(kSceneSeed, kSceneClock) {
  platform_.Hold(vk::kLeft);
  platform_.Hold(vk::kUp);
  platform_.Hold(vk::kSpace);
}

void TypicalStep::Run() {
  // Each run starts over from the same field.
  game_ = field_;
  Control(game_, shot_, platform_, kStepSeconds);
  Movement(game_, ToF32(kStepSeconds));
  Collisions(game_, platform_);
}

}  // namespace zodavezo::bench
