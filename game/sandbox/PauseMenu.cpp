/*
 * Switches between running and paused, with open as the state and show() bringing the panel in
 * line with it. Pause() saves the clock's scale and Resume() restores it, so a slowed game
 * continues slowed.
 */
#include "game/sandbox/PauseMenu.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/common/scene_paths.h"

namespace pz::game {

void PauseMenu::fields(Fields& f) { f("panel", panel)("mainPage", mainPage)("keysPage", keysPage)("open", open); }

void PauseMenu::start() {
  if (!panel) authoringFault("no panel");
  show();
}

// Also returns to the main page, so the panel never reopens on the keys page and HideControls()
// needs nothing more.
void PauseMenu::show() {
  if (panel) panel->setActive(open);
  if (mainPage) mainPage->setActive(true);
  if (keysPage) keysPage->setActive(false);
}

void PauseMenu::update() {
  const Input* input = engine().get<Input>();
  if (!input || !input->getKeyDown(Key::Escape)) return;
  if (open) Resume();
  else Pause();
}

void PauseMenu::lateUpdate() {
  if (open) engine().clock().timeScale = kPausedScale;
}

void PauseMenu::Pause() {
  // A second Pause() would save kPausedScale as the scale to restore, and Resume() would then
  // leave time stopped.
  if (open) return;
  scaleBefore_ = engine().clock().timeScale;
  open = true;
  engine().clock().timeScale = kPausedScale;
  show();
}

void PauseMenu::Resume() {
  if (!open) return;
  open = false;
  engine().clock().timeScale = scaleBefore_;
  show();
}

void PauseMenu::ShowControls() {
  if (mainPage) mainPage->setActive(false);
  if (keysPage) keysPage->setActive(true);
}

void PauseMenu::HideControls() { show(); }

void PauseMenu::Menu() {
  // The clock outlives the scene: the menu must not open with time stopped.
  open = false;
  // open had to be cleared first, or lateUpdate() could set kPausedScale again.
  engine().clock().timeScale = 1;
  engine().loadScene(std::string(scenes::Menu));
}

void registerPauseMenu() {
  ComponentRegistry::global()
      .add<PauseMenu>("PauseMenu")
      .method("Pause", &PauseMenu::Pause)
      .method("Resume", &PauseMenu::Resume)
      .method("ShowControls", &PauseMenu::ShowControls)
      .method("HideControls", &PauseMenu::HideControls)
      .method("Menu", &PauseMenu::Menu);
}

}  // namespace pz::game
