/*
 * Erases what it touches for a limited time: start() launches the routine that ends the object,
 * and collisions are handled independently until then.
 */
#include "game/behaviours/voxel.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"
#include "game/behaviours/explosive_spawn.h"

namespace pz::game {

void voxel::start() { startRoutine(removeLater()); }

Routine voxel::removeLater() {
  co_await wait(kLifetime);
  engine().scene().destroy(gameObject());
}

void voxel::onCollisionEnter(const Collision2D& collision) {
  GameObject* other = collision.gameObject;
  // The null test comes first because layer() is read through the same pointer.
  if (!other || other->layer() == kSparedLayer) return;
  engine().scene().destroy(*other);
}

void registerVoxel() { ComponentRegistry::global().add<voxel>("voxel"); }

}  // namespace pz::game
