#pragma once
// Clock: multiplies the game clock's time scale when spawned. Nothing undoes it; every clock
// multiplies again, but a clock brought back as it was (undo, a saved world) does not: the time
// scale still holds its factor. Inside pz::game this name hides the engine's pz::Clock: write
// pz::Clock there.

#include "engine/core/component.h"

namespace pz::game {

class Clock : public ComponentOf<Clock> {
 public:
  float TimeMult = 2;  ///< factor applied to the time scale

  void fields(Fields& f) override { f("TimeMult", TimeMult); }
  void start() override;
  /// Makes a copy of a clock that had started go on as it: its start multiplies nothing.
  void carryOn() { carried_ = true; }

 private:
  bool carried_ = false;
};

}  // namespace pz::game
