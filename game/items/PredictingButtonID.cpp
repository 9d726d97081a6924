/*
 * Passes a result button's stored index to the catalogue, which is looked up afresh on each click.
 */
#include "game/items/PredictingButtonID.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "game/items/ItemManager.h"

namespace pz::game {

void PredictingButtonID::SetItemPanelID() {
  GameObject* canvas = engine().scene().find("Canvas");
  ItemManager* manager = canvas ? canvas->getComponentInChildren<ItemManager>(true) : nullptr;
  if (!manager) {
    authoringFault("no ItemManager on \"Canvas\"");
    return;
  }
  ItemPanel = manager;
  // The index is written directly, so showCurrent() must follow to bring the name and picture up
  // to date.
  manager->currentItemID = buttonItemId;
  manager->showCurrent();
}

void registerPredictingButtonID() {
  ComponentRegistry::global()
      .add<PredictingButtonID>("PredictingButtonID")
      .method("SetItemPanelID", &PredictingButtonID::SetItemPanelID);
}

}  // namespace pz::game
