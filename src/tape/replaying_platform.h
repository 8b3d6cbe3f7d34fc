// ReplayingPlatform: stands in for the real platform and answers the game
// from a tape: its seeds, clock readings, poll answers and events, each in
// the stretch it was recorded in. When the tape runs out, the replay ends at
// the game's next input as a quit would (QuitNow); a tape that does not fit
// the game (an input asked for that the stretch lacks, or one left over)
// ends it with a TapeError.
//
//   TapeReader tape(file);
//   if (!tape.ReadHeader()) ...
//   ReplayingPlatform platform(tape);            // headless: no pacing
//   ReplayingPlatform shown(tape, &sdl_window);  // in a window, at its pace
//
// With a window, each frame is shown in it, Sleep keeps the replay at the
// pace the run was recorded at, and Escape or closing the window ends the
// replay; the window's keys never reach the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/seeded_random.h"
#include "tape/pump_nesting.h"
#include "tape/tape_reader.h"
#include "tape/tape_record.h"

namespace zodavezo {

class ReplayingPlatform : public Platform {
 public:
  // `tape` has read its header and outlives this platform; so does `window`.
  explicit ReplayingPlatform(TapeReader& tape, Platform* window = nullptr);
  ~ReplayingPlatform() override;
  ReplayingPlatform(const ReplayingPlatform&) = delete;
  ReplayingPlatform& operator=(const ReplayingPlatform&) = delete;

  float ClockSeconds() override;
  bool PollKey(int key_code) override;
  void Sleep(int32_t ms) override;
  void PumpEvents() override;
  void WaitStartTimer(int32_t interval_ms) override;
  float RandomUnit() override { return random_.Unit(); }
  void ReseedRandom() override { random_.Seed(NewSeed()); }
  uint32_t NewSeed() override;
  void Refresh(const Canvas& canvas) override;
  void SetEventHandler(EventHandler* handler) override { handler_ = handler; }

 private:
  // The window's events during a replay: Escape and the close request end
  // it, other keys do nothing.
  class StopKeys : public EventHandler {
   public:
    explicit StopKeys(Platform& window) : window_(window) {}
    void OnKeyDown(int key_code) override;
    void OnUnload() override { window_.QuitNow(); }

   private:
    Platform& window_;
  };

  void Advance();
  // The stretch under way, or a quit when the tape has run out.
  const TapeRecord& Current();
  // An input the stretch does not hold: the end of the replay if this is
  // the tape's last line, a tape that does not fit otherwise.
  [[noreturn]] void OutOfInput(const std::string& what);
  [[noreturn]] void Mismatch(const std::string& message) const;
  void Deliver(int pump);
  void EndStretch(TapeRecord::Kind kind);
  void WaitWindowUntil(double due);

  TapeReader& tape_;
  Platform* window_;
  StopKeys stop_keys_;
  SeededRandom random_;
  EventHandler* handler_ = nullptr;

  TapeRecord current_;
  bool has_current_ = false;
  int64_t current_line_ = 0;
  TapeRecord next_;
  bool has_next_ = false;
  int64_t next_line_ = 0;

  size_t readings_used_ = 0;
  size_t polls_used_ = 0;
  size_t seeds_used_ = 0;
  std::vector<bool> delivered_;
  PumpNesting pumps_;

  bool paced_ = false;        // the pace's origin is set
  double pace_origin_ = 0;    // the window's clock at the tape's first reading
  double first_reading_ = 0;  // the tape's first clock reading
  // The window's clock at which the recorded run took the reading the game
  // got last: a sleep lasts from there.
  double reading_due_ = 0;
  double last_sleep_ = 0;  // the window's clock when the replay last slept
};

}  // namespace zodavezo
