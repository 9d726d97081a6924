/*
 * Polls the number keys each frame and places a copy of the matching template at the pointer, then
 * reports the copy to the world's change history when there is one. The key tests are independent,
 * so two keys pressed in one frame spawn two dolls.
 */
#include "game/items/spawnrigid.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/common/pointer.h"
#include "game/common/scene_paths.h"
#include "game/common/world_changes.h"

namespace pz::game {

void spawnrigid::update() {
  const Input* input = engine().get<Input>();
  if (!input) return;
  if (input->getKeyDown(Key::Digit1)) spawnDoll(Ragdoll, "Ragdoll", 0.7f);
  if (input->getKeyDown(Key::Digit2)) spawnDoll(BigRagdoll, "BigRagdoll", 0);
  if (input->getKeyDown(Key::Digit3)) spawnDoll(SmallRagdoll, "SmallRagdoll", 0.4f);
  if (input->getKeyDown(Key::Escape)) engine().loadScene(std::string(scenes::Menu));
}

void spawnrigid::spawnDoll(const Ref<GameObject>& tpl, const char* what, float below) {
  engine().log().info(std::string("Spawning ") + what + "...");
  if (!tpl) {
    authoringFault(std::string("no ") + what + " template");
    return;
  }
  const Vec3 P = pointerWorldPoint(engine());
  // With the pointer at (2, 3) and below 0.7, the copy lands at (2, 2.3, 0).
  GameObject& doll = engine().scene().spawn(*tpl, {P.x, P.y - below, 0}, transform().rotation());
  if (WorldChanges* history = WorldChanges::of(engine())) history->spawned(doll);
}

}  // namespace pz::game
