#pragma once
// newDrag: the object follows any drag of the primary button, keeping the offset to the pointer it
// had at the press. The transform is set directly; physics is not involved.

#include "engine/core/component.h"

namespace pz::game {

class newDrag : public ComponentOf<newDrag> {
 public:
  Vec3 screenSpace;  ///< the object's screen point at the last press (pixels, z the depth)
  Vec3 offset;       ///< object position minus the pointer's world point at the last press

  void fields(Fields& f) override { f("screenSpace", screenSpace)("offset", offset); }
  void update() override;
  /// The press: remembers the object's screen depth and its offset from the pointer.
  void press();
  /// The drag: the object goes to the pointer plus the offset.
  void dragTo();
};

void registerNewDrag();

}  // namespace pz::game
