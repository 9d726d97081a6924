/*
 * Gives the explosives one shared ending, in which the template is checked before anything is
 * spawned or removed.
 */
#include "game/behaviours/explosive_spawn.h"

#include <string>

#include "engine/core/engine.h"

namespace pz::game {

bool replaceWithCopy(Component& self, const Ref<GameObject>& what, std::string_view field) {
  GameObject& obj = self.gameObject();
  if (!what) {
    self.authoringFault("no " + std::string(field) + " template");
    return false;
  }
  Scene& scene = self.engine().scene();
  const Transform& t = obj.transform();
  // Spawning comes first because t refers to the transform of the object being removed.
  scene.spawn(*what, t.position(), t.rotation());
  scene.destroy(obj);
  return true;
}

}  // namespace pz::game
