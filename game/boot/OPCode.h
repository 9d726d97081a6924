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

  /// With --scene, keeps this object through a load asked for before the boot scene's first frame,
  /// so start-up still runs when that load comes first.
  void awake() override;
  /// Game services, then the achievement file, then the first scene (see firstScenePath()).
  void start() override;

  /// The scene start-up loads: the --scene option when given, else the menu when "doneTutorial" is
  /// exactly 1, else the tutorial for the device type.
  std::string firstScenePath() const;

  void fields(Fields& f) override;

 private:
  void startGameServices();
  void loadAchievements();
  void openFirstScene();
};

}  // namespace pz::game
