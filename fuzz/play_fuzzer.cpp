// The play fuzzer: each input is a run of the game (play_steps.h) played
// through the scripted platform against the real core, start-up, frame loop,
// key handler, world and drawing alike. After the start-up and after every
// pass the state must keep the invariants of invariants.h; the first that
// breaks aborts with a message, as do the sanitizers on any memory fault or
// undefined behaviour. A quit must come from a close request or the Exit
// entry, and ends the input's run: nothing of the game runs after it.
//
// Drawing costs more than the rest of a pass together, so a run draws the
// state of every 16th pass, of each draw step and of its last pass; the
// other passes only keep their state to draw.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "draw/scene.h"
#include "invariants.h"
#include "platform/canvas.h"
#include "play_steps.h"
#include "run/game.h"
#include "scripted/scripted_platform.h"
#include "text/freetype_font.h"

namespace zodavezo {
namespace {

// A run stops after this many passes: enough for the menu of the dead phase
// (3 s at the default 6 ms a pass) and for shots to expire several times.
constexpr int64_t kMaxPasses = 6000;
constexpr int64_t kDrawEvery = 16;  // passes
constexpr int16_t kExitEntry = 2;   // the menu's "Exit"

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "play fuzzer: %s\n", what.c_str());
  std::abort();
}

// Stands between the platform and the game's event handler, to learn whether
// the event being handled may end the program.
class QuitWatch : public EventHandler {
 public:
  void Watch(EventHandler* game_handler, const GameState* state) {
    handler_ = game_handler;
    state_ = state;
  }

  void OnKeyDown(int key_code) override {
    may_quit_ = key_code == vk::kReturn && state_->inMenu && state_->menuCount() > 0 &&
                state_->menuIndex == kExitEntry;
    handler_->OnKeyDown(key_code);
  }

  void OnUnload() override {
    may_quit_ = true;
    handler_->OnUnload();
  }

  // Whether the last event handled (the innermost, when pumps nest) was a
  // close request or Enter on "Exit".
  bool may_quit() const { return may_quit_; }

 private:
  EventHandler* handler_ = nullptr;
  const GameState* state_ = nullptr;
  bool may_quit_ = false;
};

// The scripted platform, watched: it counts the active pool entries at every
// random draw, which every growth of the pool comes right next to, so the
// peak it keeps is the true largest number active at one time.
class WatchedPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;

  void Watch(const GameState* state) { state_ = state; }

  float RandomUnit() override {
    if (state_ != nullptr) NotePeak();
    return ScriptedPlatform::RandomUnit();
  }

  void SetEventHandler(EventHandler* handler) override {
    if (handler == nullptr) return ScriptedPlatform::SetEventHandler(nullptr);
    game_handler_ = handler;
    ScriptedPlatform::SetEventHandler(&quit_watch_);
  }

  void NotePeak() {
    const int active = ActiveEntries(*state_);
    if (active > peak_active_) peak_active_ = active;
  }

  int peak_active() const { return peak_active_; }
  QuitWatch& quit_watch() { return quit_watch_; }
  EventHandler* game_handler() const { return game_handler_; }

 private:
  const GameState* state_ = nullptr;
  int peak_active_ = 0;
  QuitWatch quit_watch_;
  EventHandler* game_handler_ = nullptr;
};

// Keeps the state of each pass and draws it on request.
class KeptFrame : public FrameDrawer {
 public:
  KeptFrame(Canvas& canvas, Platform& platform) : canvas_(canvas), platform_(platform) {}

  void DrawFrame(const GameState& game) override {
    kept_ = game;
    ++frames_;
  }

  void DrawKept() { Draw(kept_, canvas_, platform_); }
  int64_t frames() const { return frames_; }

 private:
  Canvas& canvas_;
  Platform& platform_;
  GameState kept_;
  int64_t frames_ = 0;
};

class PlayRun {
 public:
  PlayRun(const PlayInput& input, Font& font)
      : input_(input),
        platform_(input.seed, input.clock_ms / 1000.0),
        canvas_(font),
        frame_(canvas_, platform_),
        game_(platform_, canvas_, &frame_) {
    platform_.Watch(&game_.state());
    platform_.quit_watch().Watch(platform_.game_handler(), &game_.state());
  }

  void Run() {
    try {
      for (const Step& step : input_.steps) {
        if (passes_ >= kMaxPasses) break;
        RunStep(step);
      }
      if (passes_ > 0) frame_.DrawKept();
    } catch (const QuitRequest&) {
      if (!platform_.quit_watch().may_quit()) {
        Fail("the game quit on pass " + std::to_string(passes_) +
             " without a close request or Enter on Exit");
      }
    }
  }

 private:
  void RunStep(const Step& step) {
    switch (step.kind) {
      case StepKind::kHold:
        platform_.Hold(step.key);
        break;
      case StepKind::kRelease:
        platform_.Release(step.key);
        break;
      case StepKind::kTap:
        platform_.Tap(step.key);
        break;
      case StepKind::kPress:
        platform_.QueueKey(step.key);
        break;
      case StepKind::kClose:
        platform_.QueueClose();
        break;
      case StepKind::kWork:
        platform_.set_work(step.work * kWorkUnit);
        break;
      case StepKind::kFrames:
        RunFrames(step.frames);
        break;
      case StepKind::kDraw:
        if (passes_ > 0) frame_.DrawKept();
        break;
    }
  }

  void RunFrames(int frames) {
    if (!started_) {
      started_ = true;
      game_.StartUp();
      Check();
    }
    for (int i = 0; i < frames && passes_ < kMaxPasses; ++i) {
      const int64_t drawn_before = frame_.frames();
      ++passes_;
      game_.RunPass();
      if (frame_.frames() != drawn_before + 1) {
        Fail("pass " + std::to_string(passes_) + " drew " +
             std::to_string(frame_.frames() - drawn_before) + " frames");
      }
      if (passes_ % kDrawEvery == 0) frame_.DrawKept();
      Check();
    }
  }

  void Check() {
    platform_.NotePeak();
    const std::string broken =
        BrokenInvariant(game_.state(), game_.pacing(), platform_.peak_active());
    if (!broken.empty()) Fail("after pass " + std::to_string(passes_) + ": " + broken);
  }

  const PlayInput& input_;
  WatchedPlatform platform_;
  Canvas canvas_;
  KeptFrame frame_;
  Game game_;
  bool started_ = false;
  int64_t passes_ = 0;
};

}  // namespace
}  // namespace zodavezo

// libFuzzer hands the entry point no context of its own, and opening the face
// costs more than most whole runs, so the one font is opened on first use and
// kept for the fuzzer's life: the only state kept between inputs, and one that
// changes no run's outcome (only which glyphs are rendered already).
zodavezo::Font& TheFont() {
  static zodavezo::Font* const font = [] {
    std::string error;
    std::unique_ptr<zodavezo::Font> opened = zodavezo::Font::Open(&error);
    if (opened == nullptr) zodavezo::Fail(error);
    return opened.release();
  }();
  return *font;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zodavezo::PlayInput input = zodavezo::DecodePlay(data, size);
  zodavezo::PlayRun(input, TheFont()).Run();
  return 0;
}
