#include "game/boot/OPCode.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/game_services.h"
#include "game/common/GameConfig.h"
#include "game/common/scene_paths.h"
#include "game/progress/Save.h"
#include "game/progress/achManager.h"

namespace pz::game {

void OPCode::fields(Fields& f) { f("ach", ach); }

void OPCode::start() {
  Save::removeLeftoverLevelTemp(engine());
  GameConfig::read(engine());
  startGameServices();
  loadAchievements();
  openFirstScene();
}

void OPCode::startGameServices() {
  GameServices* services = engine().get<GameServices>();
  if (!services) {
    engine().log().error("no game services installed; playing without sign-in");
    return;
  }
  services->setDebugLogging(true);
  services->activate();
  // The completion comes in a later frame; it only writes a line, so it needs nothing of this
  // component (which may be gone by then). The log lives as long as the engine and its services.
  Log& log = engine().log();
  services->authenticate([&log](bool success) { log.info(success ? "Login Sucess" : "Login failed"); });
}

void OPCode::loadAchievements() {
  const std::optional<achData> stored = Save::LoadData(engine());
  if (!stored) return;
  achManager* holder = ach.get();
  if (!holder) {
    authoringFault("no achManager to fill from the file");
    return;
  }
  holder->ach_Settings = stored->ach_Settings;
  holder->ach_30mins = stored->ach_30mins;
  holder->ach_hour = stored->ach_hour;
  holder->ach_500obj = stored->ach_500obj;
  holder->ach_1000obj = stored->ach_1000obj;
  holder->ach_hacker = stored->ach_hacker;
  holder->ach_use_editor = stored->ach_use_editor;
  holder->ach_better_with_friends = stored->ach_better_with_friends;
}

std::string OPCode::firstScenePath() const {
  const int doneTutorial = engine().preferences().getInt(scenes::DoneTutorialKey, 0);
  return std::string(scenes::firstScene(doneTutorial, engine().deviceType()));
}

// With --scene the engine loads that scene in place of this one.
void OPCode::openFirstScene() { engine().loadScene(firstScenePath()); }

}  // namespace pz::game
