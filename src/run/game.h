// Game: one whole game on a platform and a canvas. It owns the game state,
// the loop's pacing record and Control's shot record, runs the start-up and
// then the frame loop one pass at a time, and handles the window's events.
//
// The frame loop is a small state machine rather than nested loops: Restart
// marks that a new live phase must begin, and the next pass begins it. So a
// restart never grows the stack, and the run it interrupts never resumes.
//
//   Game game(platform, canvas);
//   game.StartUp();
//   for (;;) game.RunPass();   // ends when QuitNow throws QuitRequest
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "rules/field.h"
#include "run/key_commands.h"
#include "world/control.h"
#include "world/game_state.h"

namespace zodavezo {

class Canvas;

// The loop's own record, kept for the life of the program: only sleepMs and
// frameTime are set again when a run starts.
struct Pacing {
  double lastFrameTime = 0;  // clock reading at the end of the previous live frame
  int32_t sleepMs = 0;       // sleep after every pass, never below 0
  double nextTallyTime = 0;  // when the next once-a-second frame-rate check is due
  int16_t frameCount = 0;    // live frames since the last check
  double frameTime = 0;      // smoothed seconds per frame: the next frame's amt
  double menuDueTime = 0;    // when the dead phase shows the menu
};

enum class Phase { kLive, kDead };

std::string_view PhaseName(Phase phase);

// Draws the frame of each pass. Without one the game draws the scene on its
// canvas and shows it (Draw); the headless runner gives one that keeps the
// state and draws only when a picture is asked for.
class FrameDrawer {
 public:
  virtual ~FrameDrawer() = default;
  virtual void DrawFrame(const GameState& game) = 0;
};

class Game : public EventHandler, public MenuActions {
 public:
  // Registers itself as the platform's event handler until destroyed. The
  // drawer, when given, draws every frame in place of Draw and must outlive
  // the game.
  Game(Platform& platform, Canvas& canvas, FrameDrawer* drawer = nullptr);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Waits for the start-up timer, handling events meanwhile, then fills the
  // menu list, reseeds the generator and makes the first field.
  void StartUp();
  // One pass of the frame loop: a live frame, or one round of the dead phase.
  // A phase's entry steps run at the start of its first pass.
  void RunPass();
  // The phase the last (or current) pass ran in.
  Phase phase() const { return phase_; }

  const GameState& state() const { return state_; }
  GameState& state() { return state_; }
  const Pacing& pacing() const { return pacing_; }
  Pacing& pacing() { return pacing_; }

  // EventHandler
  void OnKeyDown(int key_code) override;
  void OnUnload() override;
  void OnHidden() override;
  // The keys that choose the menu entry under the point, as the menu is
  // drawn on this game's canvas.
  std::vector<int> KeysForPress(FieldPoint point) const override;
  // MenuActions
  void Restart() override;
  void Exit() override;

 private:
  void DefineMenuItems();
  void BeginLivePhase();
  void BeginDeadPhase();
  void LivePass();
  void DeadPass();
  void TallyFrameRate(float now);
  void DrawFrame();

  Platform& platform_;
  Canvas& canvas_;
  FrameDrawer* drawer_;
  GameState state_;
  Pacing pacing_;
  Shot shot_;
  Phase phase_ = Phase::kLive;
  bool new_run_due_ = false;      // a Restart (or the start-up) asks for a new live phase
  bool restart_pumping_ = false;  // a Restart's own event pump is under way
};

}  // namespace zodavezo
