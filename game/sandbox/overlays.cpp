#include "game/sandbox/overlays.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/items/CatalogueGrid.h"
#include "game/power/WorldFiles.h"
#include "game/sandbox/PauseMenu.h"

namespace pz::game {

namespace {
/// The first active panel of kind T is open. Every activatable item asks this every frame: the
/// kind index answers without a scan.
template <class T>
bool firstOpen(Scene& scene) {
  const T* first = nullptr;
  scene.forEachOfKind<T>([&](const T& panel) {
    if (!first && panel.gameObject().activeInHierarchy()) first = &panel;
  });
  return first && first->open;
}
}  // namespace

bool worldBlocked(Engine& engine) {
  Scene& scene = engine.scene();
  return firstOpen<PauseMenu>(scene) || firstOpen<CatalogueGrid>(scene) || WorldFiles::listOpen(engine);
}

}  // namespace pz::game
