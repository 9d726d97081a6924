#pragma once
// destroy: removes its own object right after it is spawned (the first frame its 0.0001 s wait
// of game time has passed; never while the clock is stopped).

#include "engine/core/component.h"

namespace pz::game {

class destroy : public ComponentOf<destroy> {
 public:
  void start() override;

 private:
  Routine removeSoon();
};

}  // namespace pz::game
