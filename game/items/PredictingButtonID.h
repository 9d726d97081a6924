#pragma once
// PredictingButtonID: a search result button's entry; its click makes that entry current.

#include "engine/core/component.h"

namespace pz::game {

class ItemManager;

class PredictingButtonID : public ComponentOf<PredictingButtonID> {
 public:
  int buttonItemId = 0;         ///< index of the entry this button selects
  CRef<ItemManager> ItemPanel;  ///< the catalogue, found when clicked

  void fields(Fields& f) override { f("buttonItemId", buttonItemId)("ItemPanel", ItemPanel); }
  void SetItemPanelID();
};

void registerPredictingButtonID();

}  // namespace pz::game
