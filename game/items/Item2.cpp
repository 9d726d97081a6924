/*
 * Keeps one shared item number, lets the picker's buttons change it, and draws its name and
 * picture every frame. Before drawing, update steps past a number that is locked. Stepping, random
 * choice and drawing all ask available, which reads the preference anew for a secret number, so
 * unlocking takes effect without a reload.
 */
#include "game/items/Item2.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/common/scene_paths.h"
#include "game/items/SecretItemCheck.h"

namespace pz::game {

void Item2::fields(Fields& f) {
  f("ItemText", ItemText)("SpriteHolder", SpriteHolder);
  pictures.addFields(f);
  f("secretItems", secretItems);
}

bool Item2::available(int n) const {
  if (std::find(secretItems.begin(), secretItems.end(), n) == secretItems.end()) return true;
  return engine().preferences().getInt(SecretUnlockedKey, 0) == 1;
}

bool Item2::availableIn(Scene& scene, int n) {
  const Item2* picker = scene.findComponent<Item2>();
  return !picker || picker->available(n);
}

void Item2::update() {
  // A number chosen while unlocked elsewhere, or set from outside, is not shown while locked.
  if (!available(item)) step(1);
  // showNumbered returns false only for a holder that exists but has no renderer, so SpriteHolder
  // can be dereferenced in the message.
  if (pictures.has(item) &&
      !showNumbered(ItemText.get(), SpriteHolder.get(), pictures.name(item), pictures.sprite(item)))
    authoringFault("SpriteHolder '" + SpriteHolder->name() + "' has no SpriteRenderer", true);
  mirrorHolder(SpriteHolder.get(), ValueHolder::flipped);
}

void Item2::step(int by) {
  // One full turn at most: if no number is available, item ends where it began instead of looping
  // forever. With maxItem 32, step(1) from 32 gives 1.
  for (int tries = 0; tries < maxItem; ++tries) {
    item = by > 0 ? (item == maxItem ? 1 : item + 1) : (item == 1 ? maxItem : item - 1);
    if (available(item)) return;
  }
}

void Item2::buttonRight() { step(1); }

void Item2::buttonLeft() { step(-1); }

void Item2::buttonFlip() { ValueHolder::flipped = !ValueHolder::flipped; }

void Item2::buttonRandom() {
  std::vector<int> inReach;
  for (int n = 1; n <= maxItem; ++n)
    if (available(n)) inReach.push_back(n);
  if (inReach.empty()) return;
  // With every number in reach this is the plain draw from 1 to maxItem.
  item = inReach[static_cast<std::size_t>(engine().random().range(1, static_cast<int>(inReach.size()) + 1) - 1)];
}

void Item2::buttonReload() { engine().loadScene(std::string(scenes::Default)); }

void Item2::resetChoice() {
  maxItem = kItemCount;
  item = 5;
}

}  // namespace pz::game
