#pragma once
// DependOnFlip: turns a part upside down on start while the secret-item picker's mirror option
// (ValueHolder::flipped2) is on.

#include "engine/core/component.h"

namespace pz::game {

class DependOnFlip : public ComponentOf<DependOnFlip> {
 public:
  void start() override;
};

}  // namespace pz::game
