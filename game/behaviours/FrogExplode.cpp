/*
 * Turns the frog into a copy of boom on contact; a missing other object, the name "ground" or the
 * spared layer is each enough to prevent it.
 */
#include "game/behaviours/FrogExplode.h"

#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"
#include "game/behaviours/explosive_spawn.h"

namespace pz::game {

void FrogExplode::onCollisionEnter(const Collision2D& collision) {
  const GameObject* other = collision.gameObject;
  if (!other || other->name() == "ground" || other->layer() == kSparedLayer) return;
  replaceWithCopy(*this, boom, "boom");
}

void registerFrogExplode() { ComponentRegistry::global().add<FrogExplode>("FrogExplode"); }

}  // namespace pz::game
