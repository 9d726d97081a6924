/*
 * Registers the component kinds and fills an engine with its subsystems. Registration goes through
 * one process-wide list and takes effect once, while installing runs on the engine it is given.
 * The caller registers first, then installs, then loads a scene.
 */
#include "app/systems.h"

#include "engine/audio/register.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/web/web_loader.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/register.h"
#include "engine/ui/script_player.h"
#include "engine/ui/ui_system.h"
#include "game/register.h"

// Each subsystem adds its include and one line below.

namespace pz {

void registerAllComponents() {
  static bool done = false;
  if (done) return;
  // Set before the registering starts, so a repeated call returns at once and no kind is added
  // twice.
  done = true;
  // engine kinds
  registerPhysicsComponents();
  registerRenderComponents();
  registerAudioComponents();
  registerUiComponents();
  // game kinds
  game::registerComponents();
}

void installSystems(Engine& engine, const std::vector<ScriptEvent>& script) {
  (void)engine;
  (void)script;
  engine.emplace<PhysicsWorld>(engine);
  engine.emplace<RenderSystem>(engine);
  // The script is handed over even when empty, so this system is installed on every run.
  engine.emplace<ScriptPlayer>(engine, script);  // before Input: its feed joins Input's frame
  engine.emplace<Input>(engine);
  engine.emplace<UISystem>(engine);
  engine.emplace<AudioSystem>(engine);
  installLocalGameServices(engine);
  engine.emplace<WebLoader>(engine.log());
}

}  // namespace pz
