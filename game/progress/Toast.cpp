/*
 * Shows a message panel for a limited time. The static show finds the component on the canvas and
 * calls display, which fills the widgets and sets the deadline until_; lateUpdate hides the panel
 * once that has passed. A negative until_ means no toast is up.
 */
#include "game/progress/Toast.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/unlock.h"

namespace pz::game {

void Toast::fields(Fields& f) { f("panel", panel)("label", label)("picture", picture)("seconds", seconds); }

void Toast::show(Engine& engine, const std::string& text, std::shared_ptr<Sprite> sprite) {
  GameObject* canvas = engine.scene().find(kAchievementCanvasObject);
  Toast* toast = canvas ? canvas->getComponent<Toast>() : nullptr;
  if (!toast) {
    engine.log().info("no toast to show: " + text);
    return;
  }
  toast->display(text, std::move(sprite));
}

void Toast::start() {
  // A display call may come before start; its deadline is then set and the panel must stay
  // visible.
  if (panel && until_ < 0) panel->setActive(false);
}

void Toast::display(const std::string& text, std::shared_ptr<Sprite> sprite) {
  if (label) label->setText(text);
  if (picture) {
    // Tested before the move below, which leaves sprite empty.
    picture->gameObject().setActive(sprite != nullptr);
    picture->setSprite(std::move(sprite));
  }
  if (panel) panel->setActive(true);
  // Real time: a toast over a stopped world still goes.
  until_ = engine().clock().unscaledTime + seconds;
}

void Toast::lateUpdate() {
  // Shown at 10.0 for 2.4 seconds, the panel goes on the first late update from about 12.4 on.
  if (until_ < 0 || engine().clock().unscaledTime < until_) return;
  until_ = -1;
  if (panel) panel->setActive(false);
}

std::string Toast::showing() const { return until_ >= 0 && label ? label->text : ""; }

void registerToast() { ComponentRegistry::global().add<Toast>("Toast"); }

}  // namespace pz::game
