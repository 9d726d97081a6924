/*
 * Enters the item components in the global registry, each under a string name, along with the
 * button handlers that can be reached by name. Kinds with a registration function of their own are
 * delegated to it; the others are added here directly. The strings are independent of the C++
 * identifiers, so renaming a class or method does not rename its entry.
 */
#include "game/items/register.h"

#include "engine/core/registry.h"
#include "game/common/overlays.h"
#include "game/items/CatalogueGrid.h"
#include "game/items/CursorChanger.h"
#include "game/items/Item2.h"
#include "game/items/ItemManager.h"
#include "game/items/ItemSpawner.h"
#include "game/items/PredictingButtonID.h"
#include "game/items/SecretItemCheck.h"
#include "game/items/SecretItems.h"
#include "game/items/SelectItems.h"
#include "game/items/checkForEnable.h"
#include "game/items/spawnrigid.h"

namespace pz::game {

void registerItemKinds() {
  registerItemManager();
  registerPredictingButtonID();
  auto& reg = ComponentRegistry::global();
  reg.add<Item2>("Item2")
      .method("buttonRight", &Item2::buttonRight)
      .method("buttonLeft", &Item2::buttonLeft)
      .method("buttonFlip", &Item2::buttonFlip)
      .method("buttonRandom", &Item2::buttonRandom)
      .method("buttonReload", &Item2::buttonReload);
  reg.add<ItemSpawner>("ItemSpawner");
  registerCatalogueGrid();
  // Passes the function itself, not a result, so the answer is worked out afresh at each call.
  addWorldPanel(&firstPanelOpen<CatalogueGrid>);
  reg.add<SelectItems>("SelectItems")
      .method("buttonRight", &SelectItems::buttonRight)
      .method("buttonLeft", &SelectItems::buttonLeft);
  reg.add<CursorChanger>("CursorChanger");
  reg.add<checkForEnable>("checkForEnable");
  reg.add<spawnrigid>("spawnrigid");
  reg.add<SecretItems>("SecretItems")
      .method("buttonRight", &SecretItems::buttonRight)
      .method("buttonLeft", &SecretItems::buttonLeft)
      .method("buttonFlip", &SecretItems::buttonFlip)
      .method("buttonRandom", &SecretItems::buttonRandom);
  reg.add<SecretItemCheck>("SecretItemCheck");
}

}  // namespace pz::game
