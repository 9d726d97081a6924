#pragma once
// checkForEnable: a body of the ragdoll chamber that is drawn, solid and free only while the
// chamber picker has chosen it, and hidden and frozen otherwise. Re-applied every frame.

#include "engine/core/component.h"

namespace pz::game {

class checkForEnable : public ComponentOf<checkForEnable> {
 public:
  int Type = 0;  ///< the chamber item number this body stands for

  void fields(Fields& f) override { f("Type", Type); }
  /// Needs a SpriteRenderer, a Rigidbody2D and a BoxCollider2D or PolygonCollider2D on the object;
  /// a missing one is logged once and the rest still follow the choice.
  void update() override;

 private:
};

}  // namespace pz::game
