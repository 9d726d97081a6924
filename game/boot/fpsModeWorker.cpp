/*
 * Makes a scene cheaper to run when the global flag is set: start removes the post-processing of
 * its own object, then has FindAll switch bodies to discrete collision detection. FindAll does not
 * test the flag itself, so a direct call takes effect either way.
 */
#include "game/boot/fpsModeWorker.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/post_processing.h"
#include "game/common/ValueHolder.h"

namespace pz::game {

void fpsModeWorker::start() {
  if (!ValueHolder::fpsMode) return;
  if (auto* effects = gameObject().getComponent<PostProcessing>()) engine().scene().destroy(*effects);
  FindAll();
}

void fpsModeWorker::FindAll() {
  // Scene objects and templates are gathered in one list so that both pass through the same loop.
  std::vector<GameObject*> everything;
  for (const auto& obj : engine().scene().objects()) everything.push_back(obj.get());
  engine().content().collectTemplateObjects(everything);
  for (GameObject* obj : everything)
    for (Rigidbody2D* body : obj->getComponents<Rigidbody2D>())
      body->setCollisionDetectionMode(CollisionDetectionMode2D::Discrete);
}

void registerFpsModeWorker() {
  ComponentRegistry::global().add<fpsModeWorker>("fpsModeWorker").method("FindAll", &fpsModeWorker::FindAll);
}

}  // namespace pz::game
