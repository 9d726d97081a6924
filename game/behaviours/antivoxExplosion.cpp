/*
 * Swaps the bomb for a copy of voxel on contact, with no exception for the ground or spared layer.
 */
#include "game/behaviours/antivoxExplosion.h"

#include "engine/core/registry.h"
#include "game/behaviours/explosive_spawn.h"

namespace pz::game {

void antivoxExplosion::onCollisionEnter(const Collision2D&) { replaceWithCopy(*this, voxel, "voxel"); }

void registerAntivoxExplosion() { ComponentRegistry::global().add<antivoxExplosion>("antivoxExplosion"); }

}  // namespace pz::game
