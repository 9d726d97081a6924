#pragma once
// color: gives a doll part the shirt or trouser colour of the moment it starts.

#include "engine/core/component.h"

namespace pz::game {

class color : public ComponentOf<color> {
 public:
  bool isTorso = true;  ///< true takes the shirt colour, false the trouser colour

  void fields(Fields& f) override { f("isTorso", isTorso); }
  void start() override;
};

}  // namespace pz::game
