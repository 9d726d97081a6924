#include "app/systems.h"

#include "engine/audio/register.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "engine/services/local_game_services.h"
#include "game/register.h"

// Each subsystem adds its include and one line below.

namespace pz {

void registerAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // engine kinds
  registerPhysicsComponents();
  registerRenderComponents();
  registerAudioComponents();
  // game kinds
  game::registerComponents();
}

void installSystems(Engine& engine, const std::vector<ScriptEvent>& script) {
  (void)engine;
  (void)script;
  engine.emplace<PhysicsWorld>(engine);
  engine.emplace<RenderSystem>(engine);
  engine.emplace<AudioSystem>(engine);
  installLocalGameServices(engine);
}

}  // namespace pz
