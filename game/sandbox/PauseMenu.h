#pragma once
// PauseMenu: Escape opens a small panel (Resume, Controls, Menu) over the sandbox, the points mode
// or the editor, and closes it again. Time stands still while it is open, and the world takes no
// pointer or key action, so a click on the panel never grabs, spawns or places what lies beneath.
// Controls shows this scene's keys inside the panel, so the world is still there after Back.

#include "engine/core/component.h"

namespace pz::game {

class PauseMenu : public ComponentOf<PauseMenu> {
 public:
  Ref<GameObject> panel;     ///< the whole pause layer, shown while open
  Ref<GameObject> mainPage;  ///< Resume, Controls, Menu
  Ref<GameObject> keysPage;  ///< this scene's keys and a Back button
  bool open = false;         ///< the panel is up

  /// Time scale while open (the stop controls' scale: the clock still moves a little).
  static constexpr float kPausedScale = 0.0000001f;

  void fields(Fields& f) override;
  void start() override;
  void update() override;
  /// Keeps time still however the frame's updates set it.
  void lateUpdate() override;

  // bound to the panel's buttons
  void Pause();
  void Resume();
  void ShowControls();
  void HideControls();
  void Menu();

 private:
  void show();
  float scaleBefore_ = 1;
};

void registerPauseMenu();

}  // namespace pz::game
