#pragma once
// Panels laid over the world (the pause panel, the catalogue grid, the list of saved worlds). Widgets do not swallow the
// pointer, so while one is open the world's own pointer and key actions wait: a click on a panel
// never grabs, spawns, places or fires what lies beneath it.

namespace pz {
class Engine;
}

namespace pz::game {

/// True while a panel over the world is open in the active scene.
bool worldBlocked(Engine& engine);

}  // namespace pz::game
