/*
 * Shows the chosen secret item each frame and spawns it at the pointer when S goes down. The
 * choice and the mirror flag flipped2 are shared statics that the buttons change and the next
 * update displays. spawnSecret reads the same flag, so a copy is mirrored just as its picture is.
 */
#include "game/items/SecretItems.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/common/pointer.h"

namespace pz::game {

void SecretItems::fields(Fields& f) {
  f("itemInput", itemInput)("ItemText", ItemText)("SpriteHolder", SpriteHolder);
  pictures.addFields(f);
  templates.addFields(f);
}

void SecretItems::update() {
  if (pictures.has(item) &&
      !showNumbered(ItemText.get(), SpriteHolder.get(), pictures.name(item), pictures.sprite(item)))
    authoringFault("SpriteHolder '" + SpriteHolder->name() + "' has no SpriteRenderer", true);
  mirrorHolder(SpriteHolder.get(), ValueHolder::flipped2);
  const Input* input = engine().get<Input>();
  if (!input || !input->getKeyDown(Key::S)) return;  // an s typed into a field is no key press
  spawnSecret(item, pointerWorldPoint(engine()));
}

GameObject* SecretItems::spawnSecret(int n, Vec3 P) {
  GameObject* tpl = templates.get(n);
  if (!tpl) {
    authoringFault("secret item " + std::to_string(n) + " has no template");
    return nullptr;
  }
  GameObject& copy = spawnMirrored(engine(), *tpl, P, transform().rotation(), ValueHolder::flipped2);
  // n is 1 to 4 here, because get has returned null for anything else, so n - 1 stays inside
  // kCopyNames.
  copy.setName(std::string(kCopyNames[static_cast<std::size_t>(n - 1)]));
  obj.reset(&copy);
  return &copy;
}

void SecretItems::buttonRight() { item = item == maxItem ? 1 : item + 1; }

void SecretItems::buttonLeft() { item = item == 1 ? maxItem : item - 1; }

void SecretItems::buttonFlip() { ValueHolder::flipped2 = !ValueHolder::flipped2; }

// range excludes its upper bound, hence the + 1: with maxItem 4 it draws from 1 to 4.
void SecretItems::buttonRandom() { item = engine().random().range(1, maxItem + 1); }

void SecretItems::resetChoice() {
  maxItem = kItemCount;
  item = 1;
}

}  // namespace pz::game
