/*
 * Tests the key handling on a bare GameState: KeyDown with a recording MenuActions, WindowHidden,
 * and KeysToChoose. The keys KeysToChoose returns are fed back through KeyDown to show they reach
 * the entry they name. Each case sets inMenu, paused and menuIndex on a fresh state, makes one
 * call, and compares the three flags and the counts of Restart and Exit calls.
 */
#include "run/key_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace zodavezo {
namespace {

// Counts Restart and Exit calls instead of carrying them out, so the state after an Enter shows
// only what KeyDown itself changed.
class RecordingActions : public MenuActions {
 public:
  void Restart() override { ++restarts; }
  void Exit() override { ++exits; }
  int restarts = 0;
  int exits = 0;
};

struct Situation {
  bool inMenu;
  bool paused;
  int16_t menuIndex;
};

// name becomes the test case's name. restarts and exits default to zero, so only the Enter cases
// that act need to give them.
struct KeyCase {
  const char* name;
  Situation before;
  int key;
  Situation after;
  int restarts = 0;
  int exits = 0;
};

class KeyCommandsTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCommandsTest, ChangesTheFlagsAndCarriesOutTheSelection) {
  const KeyCase& c = GetParam();
  GameState game;
  // With three entries, index 2 is the last and the arrows wrap between 2 and 0.
  game.menuItems = {"Continue", "Restart", "Exit"};
  game.inMenu = c.before.inMenu;
  game.paused = c.before.paused;
  game.menuIndex = c.before.menuIndex;
  RecordingActions actions;

  KeyDown(game, c.key, actions);

  EXPECT_EQ(game.inMenu, c.after.inMenu);
  EXPECT_EQ(game.paused, c.after.paused);
  EXPECT_EQ(game.menuIndex, c.after.menuIndex);
  EXPECT_EQ(actions.restarts, c.restarts);
  EXPECT_EQ(actions.exits, c.exits);
}

// Both closed-menu situations sit on index 1, so the Escape cases show the menu reopening on index
// 0 rather than keeping the old selection.
constexpr Situation kPlaying{false, false, 1};
constexpr Situation kPaused{false, true, 1};

// Escape in the menu clears paused even when the pause came first. P with the menu open can pause
// but never resume. Enter on Restart or Exit leaves the menu open and paused and calls its action
// once.
INSTANTIATE_TEST_SUITE_P(
    Situations, KeyCommandsTest,
    ::testing::Values(
        KeyCase{"EscapeWhilePlayingOpensPausedOnContinue", kPlaying, vk::kEscape, {true, true, 0}},
        KeyCase{"EscapeWhilePausedOpensOnContinue", kPaused, vk::kEscape, {true, true, 0}},
        KeyCase{"EscapeInMenuClosesAndResumes", {true, true, 2}, vk::kEscape, {false, false, 2}},
        KeyCase{"EscapeClearsAPauseSetInTheMenu", {true, true, 1}, vk::kEscape, {false, false, 1}},
        KeyCase{"PPauses", kPlaying, vk::kP, kPaused},
        KeyCase{"PResumes", kPaused, vk::kP, kPlaying},
        KeyCase{"PCannotResumeWithTheMenuOpen", {true, true, 0}, vk::kP, {true, true, 0}},
        KeyCase{"PWithTheMenuOpenAndUnpausedPauses", {true, false, 0}, vk::kP, {true, true, 0}},
        KeyCase{"DownMovesTheSelection", {true, true, 0}, vk::kDown, {true, true, 1}},
        KeyCase{"DownOnTheLastWrapsToTheFirst", {true, true, 2}, vk::kDown, {true, true, 0}},
        KeyCase{"UpOnTheFirstWrapsToTheLast", {true, true, 0}, vk::kUp, {true, true, 2}},
        KeyCase{"ArrowsDoNothingWithTheMenuClosed", kPlaying, vk::kDown, kPlaying},
        KeyCase{"EnterDoesNothingWithTheMenuClosed", kPaused, vk::kReturn, kPaused},
        KeyCase{"EnterOnContinueClosesAndResumes", {true, true, 0}, vk::kReturn, {false, false, 0}},
        KeyCase{"EnterOnRestartRestarts", {true, true, 1}, vk::kReturn, {true, true, 1}, 1, 0},
        KeyCase{"EnterOnExitExits", {true, true, 2}, vk::kReturn, {true, true, 2}, 0, 1},
        KeyCase{"OtherKeysDoNothing", {true, true, 1}, 'Q', {true, true, 1}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyCommands, AimLineTogglesInEveryState) {
  RecordingActions actions;
  // aimLine flips on each L whether or not the menu is open, and two presses restore it.
  for (bool in_menu : {false, true}) {
    GameState game;
    game.menuItems = {"Continue", "Restart", "Exit"};
    game.inMenu = in_menu;
    KeyDown(game, vk::kL, actions);
    EXPECT_TRUE(game.aimLine);
    KeyDown(game, vk::kL, actions);
    EXPECT_FALSE(game.aimLine);
  }
}

// The window hidden opens the menu as Escape would, on Continue and paused,
// but leaves an open menu (a dead run's too) as it is.
TEST(KeyCommands, TheWindowHiddenOpensTheMenuUnlessItIsOpen) {
  // An open menu stays exactly as it is, even when unpaused or on an entry other than the first.
  const struct {
    Situation before;
    Situation after;
  } cases[] = {
      {kPlaying, {true, true, 0}},
      {kPaused, {true, true, 0}},
      {{true, true, 2}, {true, true, 2}},
      {{true, false, 1}, {true, false, 1}},
  };
  for (const auto& c : cases) {
    GameState game;
    game.menuItems = {"Continue", "Restart", "Exit"};
    game.inMenu = c.before.inMenu;
    game.paused = c.before.paused;
    game.menuIndex = c.before.menuIndex;
    WindowHidden(game);
    EXPECT_EQ(game.inMenu, c.after.inMenu);
    EXPECT_EQ(game.paused, c.after.paused);
    EXPECT_EQ(game.menuIndex, c.after.menuIndex);
  }
}

// The keys that choose an entry, fed back to the key handler, carry out that
// entry from any selection, with no arrow more than the way there takes.
TEST(KeysToChoose, ChooseTheEntryFromAnySelection) {
  // -1 and 5 lie outside the three entries, so from them only the end result is checked. From a
  // real entry, the keys must be the straight distance in arrows plus Return: from 0 to the last
  // entry that is two arrows and Return, not one wrapping arrow.
  for (int16_t selected : {0, 1, 2, -1, 5}) {
    for (int entry : {kContinue, kRestart, kExit}) {
      SCOPED_TRACE(testing::Message() << "from " << selected << " to " << entry);
      GameState game;
      game.menuItems.assign(kMenuItems.begin(), kMenuItems.end());
      game.inMenu = true;
      game.paused = true;
      game.menuIndex = selected;
      const std::vector<int> keys = KeysToChoose(game, entry);
      ASSERT_FALSE(keys.empty());
      EXPECT_EQ(keys.back(), vk::kReturn);
      if (selected >= 0 && selected <= 2) {
        EXPECT_EQ(keys.size(), static_cast<size_t>(std::abs(entry - selected)) + 1);
      }
      RecordingActions actions;
      for (int key : keys) KeyDown(game, key, actions);
      EXPECT_EQ(game.menuIndex, entry);
      // Only Continue closes the menu; Restart and Exit leave it open, since the recorder does
      // nothing else.
      EXPECT_EQ(game.inMenu, entry != kContinue);
      EXPECT_EQ(actions.restarts, entry == kRestart ? 1 : 0);
      EXPECT_EQ(actions.exits, entry == kExit ? 1 : 0);
    }
  }
}

TEST(KeysToChoose, NoKeysWithTheMenuClosedOrOffItsEntries) {
  GameState game;
  game.menuItems.assign(kMenuItems.begin(), kMenuItems.end());
  // No keys are offered with the menu closed, for an entry off the list, or with no entries
  // listed.
  EXPECT_TRUE(KeysToChoose(game, kExit).empty()) << "menu closed";
  game.inMenu = true;
  EXPECT_TRUE(KeysToChoose(game, -1).empty());
  EXPECT_TRUE(KeysToChoose(game, 3).empty());
  game.menuItems.clear();  // the start-up wait: nothing listed yet
  EXPECT_TRUE(KeysToChoose(game, kContinue).empty());
}

TEST(KeyCommands, AnEmptyMenuListLeavesTheSelectionAlone) {
  GameState game;  // before the list is filled: no entries
  RecordingActions actions;
  // Escape opens the menu even with no entries. Up has nothing to wrap to, so the index stays 0,
  // and Return then carries out nothing.
  KeyDown(game, vk::kEscape, actions);
  KeyDown(game, vk::kUp, actions);
  EXPECT_TRUE(game.inMenu);
  EXPECT_EQ(game.menuIndex, 0);
  KeyDown(game, vk::kReturn, actions);  // selects nothing that exists
  EXPECT_EQ(actions.restarts + actions.exits, 0);
}

}  // namespace
}  // namespace zodavezo
