// PumpNesting: which event pump of a stretch is under way. The pumps of a
// stretch are numbered in the order they begin (the start-up wait counts as
// one); a pump can begin inside another (a Restart pumps from within the
// event handler), and a quit can unwind out of any of them. The recorder and
// the replayer both count them here, so that an event recorded in a pump is
// replayed in the same one.
//
//   const PumpNesting::Pump pump(pumps_);   // for as long as the pump runs
//   Deliver(pump.index());
//   if (pump.outermost()) ...               // a pass's own pump
#pragma once

namespace zodavezo {

class PumpNesting {
 public:
  // One pump, from its start to its return or unwinding.
  class Pump {
   public:
    explicit Pump(PumpNesting& nesting)
        : nesting_(nesting), index_(nesting.begun_++), outer_(nesting.current_) {
      nesting_.current_ = index_;
    }
    ~Pump() { nesting_.current_ = outer_; }
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;

    int index() const { return index_; }
    // Not inside another pump: it ends a pass's stretch.
    bool outermost() const { return outer_ < 0; }

   private:
    PumpNesting& nesting_;
    int index_;
    int outer_;
  };

  // The innermost pump under way; -1 outside them.
  int current() const { return current_; }
  // A new stretch numbers its pumps from 0 again.
  void NewStretch() { begun_ = 0; }

 private:
  int begun_ = 0;     // pumps begun in this stretch
  int current_ = -1;  // the innermost pump under way
};

}  // namespace zodavezo
