#include "run/game.h"

#include "draw/menu.h"
#include "draw/scene.h"
#include "platform/canvas.h"
#include "rules/numbers.h"
#include "world/collisions.h"
#include "world/control.h"
#include "world/movement.h"
#include "world/pool.h"

namespace zodavezo {
namespace {

constexpr int32_t kStartTimerMs = 100;
constexpr int32_t kRunStartSleepMs = 2;
// Seconds, not a fraction: the first frame of every run advances the world
// by 8 seconds' worth of motion and refill.
constexpr double kRunStartFrameTime = 8;
constexpr double kMaxFrameTime = 0.2;  // seconds
constexpr double kMenuDelay = 3;       // seconds from death to the menu
constexpr double kTallyInterval = 1;   // seconds
// The pacing aims at 30 frames per second, 5 either way.
constexpr int kTargetFps = 30;
constexpr int kFpsTolerance = 5;

// Lowers a flag when it goes out of scope, by return or by a quit unwinding
// through it.
struct LowerOnExit {
  bool& flag;
  ~LowerOnExit() { flag = false; }
};

}  // namespace

std::string_view PhaseName(Phase phase) { return phase == Phase::kLive ? "live" : "dead"; }

Game::Game(Platform& platform, Canvas& canvas, FrameDrawer* drawer)
    : platform_(platform), canvas_(canvas), drawer_(drawer) {
  platform_.SetEventHandler(this);
}

Game::~Game() { platform_.SetEventHandler(nullptr); }

void Game::StartUp() {
  platform_.WaitStartTimer(kStartTimerMs);
  DefineMenuItems();
  platform_.ReseedRandom();
  Reset(state_, platform_);
  new_run_due_ = true;
}

void Game::DefineMenuItems() { state_.menuItems.assign(kMenuItems.begin(), kMenuItems.end()); }

void Game::RunPass() {
  if (new_run_due_) {
    new_run_due_ = false;
    BeginLivePhase();
  } else if (phase_ == Phase::kLive && !state_.running) {
    BeginDeadPhase();
  }
  if (phase_ == Phase::kLive) {
    LivePass();
  } else {
    DeadPass();
  }
}

void Game::BeginLivePhase() {
  phase_ = Phase::kLive;
  state_.running = true;
  pacing_.sleepMs = kRunStartSleepMs;
  pacing_.frameTime = kRunStartFrameTime;
}

void Game::BeginDeadPhase() {
  phase_ = Phase::kDead;
  pacing_.menuDueTime = double{platform_.ClockSeconds()} + kMenuDelay;
  state_.menuIndex = 1;  // "Restart"
}

void Game::TallyFrameRate(float now) {
  if (!LaterAsF32(now, pacing_.nextTallyTime)) return;
  if (pacing_.frameCount + kFpsTolerance < kTargetFps) {
    pacing_.sleepMs -= 1;
    if (pacing_.sleepMs < 0) pacing_.sleepMs = 0;
  }
  if (pacing_.frameCount - kFpsTolerance > kTargetFps) pacing_.sleepMs += 1;
  pacing_.frameCount = 0;
  pacing_.nextTallyTime = double{platform_.ClockSeconds()} + kTallyInterval;
}

void Game::LivePass() {
  TallyFrameRate(platform_.ClockSeconds());
  Control(state_, shot_, platform_, pacing_.frameTime);
  Movement(state_, ToF32(pacing_.frameTime));
  Collisions(state_, platform_);
  DrawFrame();

  pacing_.frameTime =
      (double{platform_.ClockSeconds()} - pacing_.lastFrameTime) * 0.5 + 0.5 * pacing_.frameTime;
  if (pacing_.frameTime > kMaxFrameTime) pacing_.frameTime = kMaxFrameTime;
  if (state_.paused) pacing_.frameTime = 0;
  pacing_.lastFrameTime = platform_.ClockSeconds();
  // Wraps rather than overflows should the clock ever stand still.
  pacing_.frameCount = static_cast<int16_t>(pacing_.frameCount + 1);
  platform_.Sleep(pacing_.sleepMs);
  platform_.PumpEvents();
}

void Game::DrawFrame() {
  if (drawer_ != nullptr) {
    drawer_->DrawFrame(state_);
  } else {
    Draw(state_, canvas_, platform_);
  }
}

void Game::DeadPass() {
  DrawFrame();
  platform_.Sleep(pacing_.sleepMs);
  platform_.PumpEvents();
  // A Restart in that pump has ended this phase; its pass does no more.
  if (new_run_due_) return;
  // After the event pump, so that once the menu is due nothing can hide it.
  if (LaterAsF32(platform_.ClockSeconds(), pacing_.menuDueTime)) state_.inMenu = true;
}

void Game::OnKeyDown(int key_code) { KeyDown(state_, key_code, *this); }

std::vector<int> Game::KeysForPress(FieldPoint point) const {
  return KeysToChoose(state_, MenuEntryAt(state_, canvas_, point));
}

void Game::OnUnload() { platform_.QuitNow(); }

void Game::OnHidden() { WindowHidden(state_); }

void Game::Restart() {
  state_.running = false;
  // A Restart asked for inside a Restart's own pump would make the very run
  // the outer one makes: the events after it are the ones that pump handles
  // next anyway, and the one Reset below is the Reset it would make. So it
  // only stops the run; not pumping again keeps the stack flat however many
  // restarts wait in the queue.
  if (restart_pumping_) return;
  {
    restart_pumping_ = true;
    const LowerOnExit end_of_pump{restart_pumping_};
    platform_.PumpEvents();
  }
  Reset(state_, platform_);
  state_.inMenu = false;
  state_.paused = false;
  new_run_due_ = true;
}

void Game::Exit() { platform_.QuitNow(); }

}  // namespace zodavezo
