#include "app/systems.h"

#include "game/register.h"

// Each subsystem adds its include and one line below.

namespace pz {

void registerAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // engine kinds
  // game kinds
  game::registerComponents();
}

void installSystems(Engine& engine, const std::vector<ScriptEvent>& script) {
  (void)engine;
  (void)script;
}

}  // namespace pz
