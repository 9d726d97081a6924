#include "game/items/Item2.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/boot/ValueHolder.h"
#include "game/boot/scene_paths.h"

namespace pz::game {

void Item2::fields(Fields& f) {
  f("ItemText", ItemText)("SpriteHolder", SpriteHolder);
  pictures.addFields(f);
}

void Item2::update() {
  if (pictures.has(item) && !showNumbered(ItemText.get(), SpriteHolder.get(), pictures.name(item), pictures.sprite(item)) &&
      !reported_) {
    engine().log().error("Item2: SpriteHolder '" + SpriteHolder->name() + "' has no SpriteRenderer");
    reported_ = true;
  }
  mirrorHolder(SpriteHolder.get(), ValueHolder::flipped);
}

void Item2::buttonRight() { item = item == maxItem ? 1 : item + 1; }

void Item2::buttonLeft() { item = item == 1 ? maxItem : item - 1; }

void Item2::buttonFlip() { ValueHolder::flipped = !ValueHolder::flipped; }

void Item2::buttonRandom() { item = engine().random().range(1, maxItem + 1); }

void Item2::buttonReload() { engine().loadScene(std::string(scenes::Default)); }

void Item2::resetChoice() {
  maxItem = kItemCount;
  item = 5;
}

}  // namespace pz::game
