#pragma once
// Clock: multiplies the game clock's time scale when spawned. Nothing undoes it; every clock
// multiplies again. Inside pz::game this name hides the engine's pz::Clock: write pz::Clock there.

#include "engine/core/component.h"

namespace pz::game {

class Clock : public ComponentOf<Clock> {
 public:
  float TimeMult = 2;  ///< factor applied to the time scale

  void fields(Fields& f) override { f("TimeMult", TimeMult); }
  void start() override;
};

}  // namespace pz::game
