#include "app/systems.h"

#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "game/register.h"

// Each subsystem adds its include and one line below.

namespace pz {

void registerAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // engine kinds
  registerRenderComponents();
  // game kinds
  game::registerComponents();
}

void installSystems(Engine& engine, const std::vector<ScriptEvent>& script) {
  (void)engine;
  (void)script;
  engine.emplace<RenderSystem>(engine);
}

}  // namespace pz
