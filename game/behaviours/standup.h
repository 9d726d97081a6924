#pragma once
// standup: keeps pushing its body along the body's own up axis, once a frame. The pushes land at
// the next physics step, so the effective push grows with the frame rate.

#include "engine/core/component.h"

namespace pz::game {

class standup : public ComponentOf<standup> {
 public:
  float mult = 1;  ///< strength of the push, newtons along the object's local +y

  void fields(Fields& f) override { f("mult", mult); }
  void update() override;
};

}  // namespace pz::game
