/*
 * Hands any collision to replaceWithCopy with the Explosion template, and registers the kind as
 * "nuke_bomb".
 */
#include "game/behaviours/nuke_bomb.h"

#include "engine/core/registry.h"
#include "game/behaviours/explosive_spawn.h"

namespace pz::game {

void nuke_bomb::onCollisionEnter(const Collision2D&) { replaceWithCopy(*this, Explosion, "Explosion"); }

void registerNukeBomb() { ComponentRegistry::global().add<nuke_bomb>("nuke_bomb"); }

}  // namespace pz::game
