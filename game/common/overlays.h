#pragma once
// Panels laid over the world (the pause panel, the catalogue grid, the list of saved worlds). Widgets do not swallow
// the pointer, so while one is open the world's own pointer and key actions wait: a click on a panel never grabs,
// spawns, places or fires what lies beneath it.
//
// The panels live in the folders above this one, so each folder names its own panel kinds when it
// registers its kinds, and the tools that ask need not know them.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace pz::game {

/// True while a panel over the world is open in the active scene.
bool worldBlocked(Engine& engine);

/// Adds a test for one kind of panel: open(engine) is true while one is open in the active scene.
/// Adding the same test again changes nothing.
void addWorldPanel(bool (*open)(Engine&));

/// The panel test of a kind with an `open` flag: its first active panel is open. Every activatable
/// item asks this every frame: the kind index answers without a scan.
template <class T>
bool firstPanelOpen(Engine& engine) {
  const T* first = nullptr;
  engine.scene().forEachOfKind<T>([&](const T& panel) {
    if (!first && panel.gameObject().activeInHierarchy()) first = &panel;
  });
  return first && first->open;
}

}  // namespace pz::game
