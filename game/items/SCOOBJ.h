#pragma once
// SCOOBJ: one catalogue entry: what a spawn copies, its name and its picture.

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/fields.h"

namespace pz::game {

struct SCOOBJ {
  Ref<GameObject> itemTemplate;       ///< the template a spawn copies
  std::string itemName;               ///< shown, searched, and given to every copy
  std::shared_ptr<Sprite> itemImage;  ///< the preview picture

  void fields(Fields& f) { f("itemTemplate", itemTemplate)("itemName", itemName)("itemImage", itemImage); }
};

}  // namespace pz::game
