#pragma once
// connectTo: keeps its object on another object's world position, every frame.

#include "engine/core/component.h"

namespace pz::game {

class connectTo : public ComponentOf<connectTo> {
 public:
  Ref<GameObject> WhatToConnect;  ///< the object whose world position is copied; none does nothing

  void fields(Fields& f) override { f("WhatToConnect", WhatToConnect); }
  void update() override;
};

}  // namespace pz::game
