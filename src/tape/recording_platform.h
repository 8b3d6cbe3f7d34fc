// RecordingPlatform: the real platform, recorded. It forwards every call to
// the platform it wraps and writes every input the game gets from it to a
// tape: the seeds, every clock reading, every poll's answer, every key event
// and close request, each in the stretch it belongs to. A stretch ends with
// the start-up wait, or with a pass's event pump (the top-level one), which
// every pass of the frame loop makes; the tape line is written and flushed
// there.
//
//   TapeWriter tape(file);
//   RecordingPlatform platform(real, tape);  // writes the header
//   Game game(platform, canvas);             // plays on the real platform
//
// The random numbers come from a generator of its own, seeded from the real
// platform's seeds, so that a replay draws the same numbers from the tape's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/seeded_random.h"
#include "rules/field.h"
#include "tape/pump_nesting.h"
#include "tape/tape_record.h"
#include "tape/tape_writer.h"

namespace zodavezo {

class RecordingPlatform : public Platform {
 public:
  RecordingPlatform(Platform& real, TapeWriter& tape);
  // Writes what the last stretch got so far: a quit ends it early.
  ~RecordingPlatform() override;
  RecordingPlatform(const RecordingPlatform&) = delete;
  RecordingPlatform& operator=(const RecordingPlatform&) = delete;

  float ClockSeconds() override;
  bool PollKey(int key_code) override;
  void Sleep(int32_t ms) override { real_.Sleep(ms); }
  void PumpEvents() override;
  void WaitStartTimer(int32_t interval_ms) override;
  float RandomUnit() override { return random_.Unit(); }
  void ReseedRandom() override { random_.Seed(NewSeed()); }
  uint32_t NewSeed() override;
  void Refresh(const Canvas& canvas) override { real_.Refresh(canvas); }
  void SetEventHandler(EventHandler* handler) override;

  // The last clock reading the game got (0 before the first): what a trace
  // of the recorded run shows as its clock.
  double last_reading() const { return last_reading_; }

 private:
  // Sees each event on its way to the game's handler.
  class EventTap : public EventHandler {
   public:
    explicit EventTap(RecordingPlatform& owner) : owner_(owner) {}
    void OnKeyDown(int key_code) override;
    void OnUnload() override;
    void OnHidden() override;
    // Only a question: the keys it names are recorded as they arrive.
    std::vector<int> KeysForPress(FieldPoint point) const override;

   private:
    RecordingPlatform& owner_;
  };

  // Ends the stretch when leaving the pump or wait that closes it, returning
  // or unwinding from a quit. Declared before the pump's PumpNesting::Pump,
  // so that it sees the nesting as the pump left it.
  class StretchEnd {
   public:
    explicit StretchEnd(RecordingPlatform& owner) : owner_(owner) {}
    ~StretchEnd();
    StretchEnd(const StretchEnd&) = delete;
    StretchEnd& operator=(const StretchEnd&) = delete;

   private:
    RecordingPlatform& owner_;
  };

  void NoteEvent(int key);
  void EndStretch();

  Platform& real_;
  TapeWriter& tape_;
  SeededRandom random_;
  EventTap tap_{*this};
  EventHandler* handler_ = nullptr;
  TapeRecord stretch_;   // the inputs of the stretch under way
  bool written_ = true;  // stretch_ holds nothing unwritten
  PumpNesting pumps_;
  double last_reading_ = 0;
};

}  // namespace zodavezo
