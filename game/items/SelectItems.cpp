#include "game/items/SelectItems.h"

#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace pz::game {

void SelectItems::fields(Fields& f) {
  f("ItemText", ItemText)("SpriteHolder", SpriteHolder)("previewBox", previewBox);
  pictures.addFields(f);
}

void SelectItems::update() {
  if (pictures.has(item) &&
      !showNumbered(ItemText.get(), SpriteHolder.get(), pictures.name(item), pictures.sprite(item)))
    authoringFault("SpriteHolder '" + SpriteHolder->name() + "' has no SpriteRenderer", true);
  // A plank is four times a crate's width: every picture is scaled to stay in its box.
  fitHolder(SpriteHolder.get(), previewBox);
}

void SelectItems::buttonRight() { item = item == kLast ? kFirst : item + 1; }

void SelectItems::buttonLeft() { item = item == kFirst ? kLast : item - 1; }

}  // namespace pz::game
