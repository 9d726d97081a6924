#pragma once
// ItemSpawner: on a right click, a copy of the numbered picker's current item at the pointer.
// Copies keep the engine's "(Clone)" name and are not counted by the catalogue.

#include "engine/core/component.h"
#include "game/items/numbered.h"

namespace pz::game {

class ItemSpawner : public ComponentOf<ItemSpawner> {
 public:
  NumberedTemplates<kMaxNumberedItems> templates;  ///< s1 ... s32, one per item number

  void fields(Fields& f) override { templates.addFields(f); }
  /// Spawns Item2::item's template when the right mouse button went down this frame.
  void update() override;

  /// A copy of number n's template at (P.x, P.y, 0) with this object's rotation, mirrored when
  /// flipped is on; null (with an error line) when that number has no template.
  GameObject* spawnNumber(int n, Vec3 P);
  /// The copy made by the latest spawn (none once it is removed).
  GameObject* latest() const { return obj.get(); }

 private:
  Ref<GameObject> obj;  ///< the latest copy
};

}  // namespace pz::game
