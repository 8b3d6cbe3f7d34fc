#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "draw/menu.h"
#include "platform/canvas.h"
#include "rules/numbers.h"
#include "run/game.h"
#include "run/key_commands.h"
#include "scripted/scripted_platform.h"
#include "support/game_font.h"
#include "text/freetype_font.h"

namespace zodavezo {
namespace {

constexpr double kStartClock = 1000;  // seconds

// A game on the scripted platform, started up and ready for its first pass.
class GameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = OpenGameFont();
    canvas_ = std::make_unique<Canvas>(*font_);
    game_ = std::make_unique<Game>(platform_, *canvas_);
    game_->StartUp();
  }

  void Passes(int count) {
    for (int i = 0; i < count; ++i) game_->RunPass();
  }

  // Ends the run the way a rock on the ship does, enters the dead phase and
  // runs the pass in which its menu is long due.
  void DieAndWaitForTheMenu() {
    Passes(1);
    game_->state().running = false;
    Passes(1);
    game_->pacing().menuDueTime = 0;  // long past
    Passes(1);
  }

  ScriptedPlatform platform_{1, kStartClock};
  std::unique_ptr<Font> font_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<Game> game_;
};

TEST_F(GameLoopTest, StartUpFillsTheMenuAndMakesAFieldWithoutRunning) {
  const GameState& state = game_->state();
  EXPECT_EQ(state.menuCount(), 3);
  ASSERT_EQ(state.menuItems.size(), 3u);
  EXPECT_EQ(state.menuItems[1], "Restart");
  EXPECT_FALSE(state.running);
  EXPECT_EQ(state.fuel, 100);
  EXPECT_DOUBLE_EQ(platform_.clock(), kStartClock + 0.1);
}

TEST_F(GameLoopTest, FirstPassStartsTheRunAndChecksThePaceAtOnce) {
  Passes(1);
  const Pacing& pacing = game_->pacing();
  EXPECT_TRUE(game_->state().running);
  EXPECT_EQ(game_->phase(), Phase::kLive);
  // nextTallyTime was still 0: the check ran with frameCount 0 and lowered 2 to 1.
  EXPECT_EQ(pacing.sleepMs, 1);
  EXPECT_EQ(pacing.frameCount, 1);
  EXPECT_DOUBLE_EQ(pacing.nextTallyTime, double{ToF32(kStartClock + 0.1)} + 1);
  // Half of the starting 8 seconds already exceeds the cap.
  EXPECT_EQ(pacing.frameTime, 0.2);
}

TEST_F(GameLoopTest, FrameTimeIsTheAverageOfTheMeasuredInterval) {
  platform_.set_work(0.05);
  Passes(2);
  const Pacing before = game_->pacing();
  // The clock moves only while sleeping, so every reading in a pass is the same.
  const double reading = double{ToF32(platform_.clock())};
  Passes(1);
  const double expected = (reading - before.lastFrameTime) * 0.5 + 0.5 * before.frameTime;
  EXPECT_LT(expected, 0.2);
  EXPECT_EQ(game_->pacing().frameTime, expected);
  EXPECT_EQ(game_->pacing().lastFrameTime, reading);
}

struct TallyCase {
  int16_t frames_counted;
  int32_t sleep_before;
  int32_t sleep_after;
};

class TallyTest : public GameLoopTest, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(TallyTest, AdjustsTheSleepOnlyOutsideTheTolerance) {
  Passes(1);
  Pacing& pacing = game_->pacing();
  pacing.frameCount = GetParam().frames_counted;
  pacing.sleepMs = GetParam().sleep_before;
  pacing.nextTallyTime = 0;  // due now
  Passes(1);
  EXPECT_EQ(pacing.sleepMs, GetParam().sleep_after);
  EXPECT_EQ(pacing.frameCount, 1);
}

INSTANTIATE_TEST_SUITE_P(GameLoop, TallyTest,
                         ::testing::Values(TallyCase{24, 5, 4}, TallyCase{25, 5, 5},
                                           TallyCase{35, 5, 5}, TallyCase{36, 5, 6},
                                           TallyCase{0, 0, 0}));

TEST_F(GameLoopTest, NoCheckBeforeTheTallyIsDue) {
  Passes(1);
  Pacing& pacing = game_->pacing();
  pacing.frameCount = 100;
  pacing.nextTallyTime = platform_.clock() + 10;
  Passes(1);
  EXPECT_EQ(pacing.sleepMs, 1);
  EXPECT_EQ(pacing.frameCount, 101);
}

TEST_F(GameLoopTest, PauseZeroesTheFrameTimeAfterThePassThatSawIt) {
  Passes(2);
  platform_.QueueKey(vk::kP);
  Passes(1);  // the pump at its end pauses
  EXPECT_GT(game_->pacing().frameTime, 0);
  Passes(1);
  EXPECT_EQ(game_->pacing().frameTime, 0);
}

// Ends the run the way a rock on the ship does, then runs until the menu shows.
TEST_F(GameLoopTest, DeadPhaseOpensTheMenuOnTheFirstPassAfterThreeSeconds) {
  platform_.set_work(0.25);
  Passes(1);
  game_->state().running = false;
  Passes(1);
  ASSERT_EQ(game_->phase(), Phase::kDead);
  const double due = game_->pacing().menuDueTime;
  EXPECT_EQ(game_->state().menuIndex, 1);
  int passes = 1;
  while (!game_->state().inMenu && passes < 100) {
    EXPECT_FALSE(LaterAsF32(platform_.clock(), due));
    Passes(1);
    ++passes;
  }
  EXPECT_TRUE(game_->state().inMenu);
  EXPECT_TRUE(LaterAsF32(platform_.clock(), due));
  EXPECT_EQ(game_->state().menuIndex, 1);
}

TEST_F(GameLoopTest, DeadPhaseReopensAMenuThePlayerClosed) {
  DieAndWaitForTheMenu();
  ASSERT_TRUE(game_->state().inMenu);
  platform_.QueueKey(vk::kEscape);
  Passes(1);
  EXPECT_TRUE(game_->state().inMenu);
  EXPECT_FALSE(game_->state().paused);
}

TEST_F(GameLoopTest, FrameCountCarriesOverIntoTheNextRun) {
  Passes(3);
  const int16_t counted = game_->pacing().frameCount;
  platform_.QueueKey(vk::kEscape);
  platform_.QueueKey(vk::kDown);
  platform_.QueueKey(vk::kReturn);
  Passes(1);  // the restart happens in this pass's pump
  game_->pacing().nextTallyTime = platform_.clock() + 10;
  Passes(1);
  EXPECT_EQ(game_->pacing().frameCount, counted + 2);
  EXPECT_EQ(game_->pacing().sleepMs, 2);
}

// Restart from the menu, asked for `restarts` times in one event pump: all
// but the first inside the first Restart's own pump.
int64_t RandomsDrawnByRestart(ScriptedPlatform& platform, Game& game, int restarts) {
  game.RunPass();
  platform.QueueKey(vk::kEscape);
  platform.QueueKey(vk::kDown);
  for (int i = 0; i < restarts; ++i) platform.QueueKey(vk::kReturn);
  const int64_t before = platform.randoms_drawn();
  game.RunPass();
  return platform.randoms_drawn() - before;
}

// The scripted platform, counting how deeply event pumps nest.
class NestingPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  void PumpEvents() override {
    deepest_ = std::max(deepest_, ++depth_);
    ScriptedPlatform::PumpEvents();
    --depth_;
  }
  int deepest() const { return deepest_; }

 private:
  int depth_ = 0;
  int deepest_ = 0;
};

TEST_F(GameLoopTest, RestartsInsideARestartMakeExactlyOneNewFieldWithoutNesting) {
  const int64_t once = RandomsDrawnByRestart(platform_, *game_, 1);
  for (const int restarts : {2, 1000}) {
    SCOPED_TRACE(restarts);
    NestingPlatform other(1, kStartClock);
    Game second(other, *canvas_);
    second.StartUp();
    EXPECT_EQ(RandomsDrawnByRestart(other, second, restarts), once);
    EXPECT_EQ(other.deepest(), 2);  // the loop's pump and the first Restart's
    EXPECT_FALSE(second.state().inMenu);
    EXPECT_FALSE(second.state().paused);
    second.RunPass();
    EXPECT_TRUE(second.state().running);
    EXPECT_EQ(second.pacing().frameTime, 0.2);
  }
}

TEST_F(GameLoopTest, ExitInsideARestartLeavesLaterRestartsWorking) {
  Passes(1);
  for (const int key : {vk::kEscape, vk::kDown, vk::kReturn, vk::kDown, vk::kReturn}) {
    platform_.QueueKey(key);  // Restart, then Exit inside its pump
  }
  EXPECT_THROW(Passes(1), QuitRequest);
  platform_.QueueKey(vk::kEscape);  // the quit left the menu open
  Passes(1);
  EXPECT_GT(RandomsDrawnByRestart(platform_, *game_, 1), 0);  // a new field
  EXPECT_EQ(game_->state().fuel, 100);
  EXPECT_FALSE(game_->state().inMenu);
}

TEST_F(GameLoopTest, RestartFromTheDeadPhaseStartsALiveRun) {
  DieAndWaitForTheMenu();
  ASSERT_TRUE(game_->state().inMenu);
  platform_.QueueKey(vk::kReturn);  // "Restart" is selected by the dead phase
  Passes(1);
  EXPECT_EQ(game_->phase(), Phase::kDead);
  EXPECT_FALSE(game_->state().inMenu);  // the pass that restarted shows no menu check
  Passes(1);
  EXPECT_EQ(game_->phase(), Phase::kLive);
  EXPECT_TRUE(game_->state().running);
  EXPECT_EQ(game_->pacing().sleepMs, 2);  // set again for every run
}

TEST_F(GameLoopTest, ExitAndCloseEndTheProgram) {
  Passes(1);
  platform_.QueueClose();
  EXPECT_THROW(Passes(1), QuitRequest);

  platform_.QueueKey(vk::kEscape);
  platform_.QueueKey(vk::kUp);
  platform_.QueueKey(vk::kReturn);
  EXPECT_THROW(Passes(1), QuitRequest);
}

// A press on the field is answered from the menu as this game draws it: the
// keys that choose the entry under it, none off the entries or with the
// menu closed.
TEST_F(GameLoopTest, APressOnAnEntryStandsForTheKeysThatChooseIt) {
  Passes(1);
  const std::optional<FieldPoint> exit = MenuEntryCenter(game_->state(), *canvas_, kExit);
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(game_->KeysForPress(*exit).empty()) << "menu closed";

  platform_.QueueKey(vk::kEscape);
  Passes(1);
  EXPECT_EQ(game_->KeysForPress(*exit), (std::vector<int>{vk::kDown, vk::kDown, vk::kReturn}));
  EXPECT_TRUE(game_->KeysForPress({10, 10}).empty()) << "off the panel";
  EXPECT_TRUE(game_->state().inMenu) << "asking changed nothing";
  EXPECT_EQ(game_->state().menuIndex, kContinue);
}

TEST(GameStartUp, KeysDuringTheStartUpWaitAlreadyWork) {
  std::unique_ptr<Font> font = OpenGameFont();
  Canvas canvas(*font);
  ScriptedPlatform platform(1, kStartClock);
  Game game(platform, canvas);
  platform.QueueKey(vk::kP);
  platform.QueueKey(vk::kEscape);
  platform.QueueKey(vk::kDown);  // the menu list is still empty: nothing to wrap into
  game.StartUp();
  EXPECT_TRUE(game.state().paused);
  EXPECT_TRUE(game.state().inMenu);
  EXPECT_EQ(game.state().menuIndex, 0);
}

}  // namespace
}  // namespace zodavezo
