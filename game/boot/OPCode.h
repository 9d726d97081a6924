#pragma once
// OPCode: start-up, once, in the boot scene. On start it signs in to the game services, fills the
// achievement holder from the achievement file and loads the first playable scene.

#include <string>

#include "engine/core/component.h"

namespace pz::game {

class achManager;

class OPCode : public ComponentOf<OPCode> {
 public:
  /// The achievement holder on "ValueHolder"; set on the scene object.
  CRef<achManager> ach;

  /// Game services, then the achievement file, then the first scene (see firstScenePath()).
  void start() override;

  /// The scene start-up asks for: the menu when "doneTutorial" is exactly 1, else the tutorial for
  /// the device type (the engine puts the --scene option in its place).
  std::string firstScenePath() const;

  void fields(Fields& f) override;

 private:
  void startGameServices();
  void loadAchievements();
  void openFirstScene();
};

}  // namespace pz::game
