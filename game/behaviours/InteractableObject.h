#pragma once
// InteractableObject: makes an item do something when the player activates it. What it does is
// decided by substrings of the item's own scene-object name (guns fire, the shrink and expand guns
// rescale what they point at, grenades light, the arms crate hands out a gun, the mattress swaps
// itself for another template, the fireplace switches its flames). Every frame it also answers the
// E key when the pointer is over the item itself.

#include <optional>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace pz::game {

class InteractableObject : public ComponentOf<InteractableObject> {
 public:
  Ref<GameObject> mattress;  ///< template whose copy replaces an item named "...Mattress..."
  Ref<GameObject> bullet;    ///< projectile template of the firing actions (a rigid body, normally Bullet)

  void fields(Fields& f) override { f("mattress", mattress)("bullet", bullet); }
  /// Picks under the pointer; E going down makes the normal activation, E held the fast one.
  void update() override;

  /// One-shot activation, once per press. Does nothing unless hit.collider belongs to this
  /// component's own scene object (a collider on a child does not count).
  void DoNormalInteraction(const RaycastHit2D& hit);
  /// Held activation, every frame of a press (the first included); only an "AK47" answers it,
  /// with one shot per call. Same precondition as DoNormalInteraction.
  void DoFastInteraction(const RaycastHit2D& hit);
  /// The same two for a pick that may have found nothing (nothing found does nothing).
  void DoNormalInteraction(const std::optional<RaycastHit2D>& hit);
  void DoFastInteraction(const std::optional<RaycastHit2D>& hit);

  /// True when the item's own local x-scale is below zero; mirrored guns fire toward +x.
  bool mirrored() const;

 private:
  bool hitsThisItem(const RaycastHit2D& hit) const;
  GameObject* firePoint(const char* action) const;
  void scaleRay(float step);
  void bulletShot();
  void swapMattress();
  void lightGrenade();
  void openArmsCrate();
  void toggleFireplace();
};

}  // namespace pz::game
