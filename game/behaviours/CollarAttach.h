#pragma once
// CollarAttach and attachToParent: join a part to its parent's body with the part's fixed joint
// when it starts; attachToParent then lets go of the parent so only the joint holds it.

#include "engine/core/component.h"

namespace pz::game {

class CollarAttach : public ComponentOf<CollarAttach> {
 public:
  void start() override;
};

class attachToParent : public ComponentOf<attachToParent> {
 public:
  void start() override;
};

/// Connects the fixed joint on part to its parent's body; false (and an error line) when the part
/// has no fixed joint or no parent.
bool connectToParentBody(Component& part);

}  // namespace pz::game
