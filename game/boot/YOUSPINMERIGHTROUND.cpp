/*
 * Connects buttons and settings widgets to scene loads and to the static fields of ValueHolder.
 * start copies the globals into the widgets, and Menu copies the widgets back before it asks for
 * the menu scene, so leaving by UncheckedMenu drops the edits. A widget field may be empty;
 * toggleOf and sliderOf then give null, and both directions skip it. Apart from this, each physics
 * step turns the object's body and, in the menu scene, clears tagged objects.
 */
#include "game/boot/YOUSPINMERIGHTROUND.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/platform/browser.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/common/GameConfig.h"
#include "game/common/ValueHolder.h"
#include "game/common/scene_paths.h"
#include "game/progress/unlock.h"

namespace pz::game {

void YOUSPINMERIGHTROUND::load(std::string_view path) { engine().loadScene(std::string(path)); }

void YOUSPINMERIGHTROUND::Play() { load(scenes::Default); }

void YOUSPINMERIGHTROUND::PayPalDonation() {
  const std::string& donationUrl = GameConfig::donationUrl;
  // Tested before the headless case, so a missing address is logged as an error in a headless run
  // too.
  if (donationUrl.empty()) {
    engine().log().error("no donation page is configured (" + std::string(GameConfig::kFile) + ")");
    return;
  }
  if (engine().headless()) {
    engine().log().info("headless run: not opening " + donationUrl + " in the browser");
    return;
  }
  openInBrowser(donationUrl, engine().log());
}

void YOUSPINMERIGHTROUND::Controls() { load(scenes::Controls); }

void YOUSPINMERIGHTROUND::Exit() { engine().quit(); }

void YOUSPINMERIGHTROUND::Settings() {
  load(scenes::Settings);
  // The load takes effect only at the start of the next frame, so this component and its icon
  // still exist when the achievement is granted here.
  unlockAchievement(engine(), &achManager::ach_Settings, achieveImg);
}

void YOUSPINMERIGHTROUND::Achieve() { load(scenes::Achieve); }

void YOUSPINMERIGHTROUND::Chamber() { load(scenes::RagdollChamber); }

void YOUSPINMERIGHTROUND::Custom() {
  load(scenes::CustomItems);
  unlockAchievement(engine(), &achManager::ach_use_editor, achieveImg2);
}

void YOUSPINMERIGHTROUND::UncheckedMenu() { load(scenes::Menu); }

void YOUSPINMERIGHTROUND::PointsMode() { load(scenes::Points); }

void YOUSPINMERIGHTROUND::Tutorial() { load(scenes::tutorialFor(engine().deviceType())); }

// Each widget is read on its own: one that is unset or lacks its control leaves its global as it
// was.
void YOUSPINMERIGHTROUND::Menu() {
  if (Toggle* t = toggleOf(drawDrag, "drawDrag")) ValueHolder::showDrag = t->isOn;
  if (Toggle* t = toggleOf(muteToggle, "muteToggle")) ValueHolder::muted = t->isOn;
  if (Toggle* t = toggleOf(fpsToggle, "fpsToggle")) ValueHolder::fpsMode = t->isOn;
  if (Slider* s = sliderOf(draggableSlider1, "draggableSlider1")) ValueHolder::timeToSlow = s->value;
  if (Slider* s = sliderOf(volumeSlider, "volumeSlider")) {
    // Holds the volume within 0 to 1 whatever range the slider has: 1.4 is stored as 1. The call
    // after it is needed because assigning the field does not reach the sound system.
    ValueHolder::soundVolume = std::clamp(s->value, 0.0f, 1.0f);
    ValueHolder::applySoundVolume(engine());
  }
  load(scenes::Menu);
}

void YOUSPINMERIGHTROUND::start() {
  // The widgets are filled without notification, so showing the stored values does not set off
  // their change handlers.
  if (Toggle* t = toggleOf(drawDrag, "drawDrag")) t->setIsOnWithoutNotify(ValueHolder::showDrag);
  if (Toggle* t = toggleOf(muteToggle, "muteToggle")) t->setIsOnWithoutNotify(ValueHolder::muted);
  if (Toggle* t = toggleOf(fpsToggle, "fpsToggle")) t->setIsOnWithoutNotify(ValueHolder::fpsMode);
  if (Slider* s = sliderOf(draggableSlider1, "draggableSlider1")) s->setValueWithoutNotify(ValueHolder::timeToSlow);
  if (Slider* s = sliderOf(volumeSlider, "volumeSlider")) s->setValueWithoutNotify(ValueHolder::soundVolume);
}

void YOUSPINMERIGHTROUND::fixedUpdate() {
  spinBody();
  if (engine().scene().name() == scenes::MenuName) clearEditorObjects();
}

void YOUSPINMERIGHTROUND::spinBody() {
  Rigidbody2D* body = gameObject().getComponent<Rigidbody2D>();
  if (!body) return;
  const float speed = engine().random().range(kMinSpin, kMaxSpin);
  // The speed is in degrees per second, so it is scaled by the step: with a step of 0.02 s the
  // body turns between 100 and 2000 degrees at once.
  body->moveRotation(body->rotation() + speed * engine().clock().fixedDeltaTime);
}

void YOUSPINMERIGHTROUND::clearEditorObjects() {
  // This runs on every physics step in the menu, so objects already waiting for removal are passed
  // over and not destroyed a second time.
  for (GameObject* obj : engine().scene().findAllWithTag(kEditorTag))
    if (!obj->pendingRemoval()) engine().scene().destroy(*obj);
}

Toggle* YOUSPINMERIGHTROUND::toggleOf(const Ref<GameObject>& widget, const char* field) {
  if (!widget) return nullptr;
  Toggle* toggle = widget->getComponent<Toggle>();
  if (!toggle) authoringFault(std::string(field) + " (" + widget->name() + ") has no Toggle");
  return toggle;
}

Slider* YOUSPINMERIGHTROUND::sliderOf(const Ref<GameObject>& widget, const char* field) {
  if (!widget) return nullptr;
  Slider* slider = widget->getComponent<Slider>();
  if (!slider) authoringFault(std::string(field) + " (" + widget->name() + ") has no Slider");
  return slider;
}

}  // namespace pz::game
