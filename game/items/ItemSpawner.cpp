/*
 * Turns a right click into a copy of the number chosen in Item2. update hands the shared number
 * and the pointer position to spawnNumber, which asks the scene's picker before it looks up the
 * template, so a locked number gives null without an error line.
 */
#include "game/items/ItemSpawner.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/common/ValueHolder.h"
#include "game/common/pointer.h"
#include "game/items/Item2.h"

namespace pz::game {

namespace {
constexpr int kRightButton = 1;
}

void ItemSpawner::update() {
  const Input* input = engine().get<Input>();
  if (input && input->getMouseButtonDown(kRightButton)) spawnNumber(Item2::item, pointerWorldPoint(engine()));
}

GameObject* ItemSpawner::spawnNumber(int n, Vec3 P) {
  if (!Item2::availableIn(engine().scene(), n)) return nullptr;  // a secret item, still locked
  GameObject* tpl = templates.get(n);
  if (!tpl) {
    authoringFault("item " + std::to_string(n) + " has no template");
    return nullptr;
  }
  GameObject& copy = spawnMirrored(engine(), *tpl, P, transform().rotation(), ValueHolder::flipped);
  // Only the newest copy is remembered; earlier ones stay in the scene.
  obj.reset(&copy);
  return &copy;
}

}  // namespace pz::game
