#include "game/common/world_changes.h"

namespace pz::game {

namespace {
WorldChanges* (*findKeeper)(Engine&) = nullptr;
}

WorldChanges* WorldChanges::of(Engine& engine) { return findKeeper ? findKeeper(engine) : nullptr; }

void WorldChanges::setKeeper(WorldChanges* (*find)(Engine&)) { findKeeper = find; }

}  // namespace pz::game
