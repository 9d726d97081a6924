#pragma once
// What every explosive does at the end: put a copy of a template where it is and remove itself.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace pz::game {

/// The scene-object layer that the frog and the eraser leave alone (scenery such as the ground).
inline constexpr int kSparedLayer = 8;

/// Spawns a copy of what at self's world pose and removes self's object at the end of the frame.
/// A missing template is an authoring fault: an error line naming field, and the item stays.
/// Returns whether the copy was made.
bool replaceWithCopy(Component& self, const Ref<GameObject>& what, std::string_view field);

}  // namespace pz::game
