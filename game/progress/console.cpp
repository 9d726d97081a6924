#include "game/progress/console.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/common/GameConfig.h"
#include "game/common/pointer.h"
#include "game/progress/unlock.h"

namespace pz::game {

void console::fields(Fields& f) {
  f("log", log)("input", input)("enabledc", enabledc)("bighammer", bighammer)("mousePos", mousePos)("heads", heads)(
      "achieveImg", achieveImg);
}

void console::start() {
  InputField* field = input.get();
  if (!field) return;
  Ref<console> self(this);
  // Return sends, as the send control does; editing ends with it, so the game's keys act again.
  field->addSubmitListener([self](const std::string&) {
    if (self) self->Send();
  });
}

void console::update() {
  mousePos = pointerWorldPoint(engine()).xy();
  const Input* keys = engine().get<Input>();
  if (keys && keys->getKeyDown(Key::Tab)) {
    enabledc = !enabledc;
    // Opening puts the keyboard in the field at once; typing must not go on into a field that
    // has left the screen.
    if (InputField* field = input.get()) {
      if (enabledc) field->activateInputField();
      else if (field->isFocused()) field->deactivateInputField();
    }
  }
  placePanel();
}

void console::placePanel() { transform().setLocalPosition(enabledc ? kShownPosition : kHiddenPosition); }

void console::Send() {
  InputField* field = input.get();
  if (!field) {
    authoringFault("no input field");
    return;
  }
  const std::string command = field->text;
  if (command == "help") {
    answer("no.");
  } else if (command == "quentarl") {
    answer("sadly, this secret phrase only works for certain games");
  } else if (command == "decap") {
    answer("*slice sfx*");
    decapitate();
  } else if (command == "powerandmass") {
    answer("big hammer time");
    dropHammer();
  } else if (!GameConfig::consolePhrase.empty() && command == GameConfig::consolePhrase) {
    answer("w04h h4x3r!!1!");
    unlockAchievement(engine(), &achManager::ach_hacker, achieveImg);
  } else if (command == "marblewolfgnome") {
    field->setText(std::string(kBullets));
  } else {
    answer("Command '" + command + "' not found.");
  }
}

void console::answer(const std::string& text) {
  if (Text* line = log.get()) line->setText(text);
  else authoringFault("no log line for: " + text);
}

void console::decapitate() {
  // Every doll loses its head: the first hinge of each active "head"; removals land at frame end.
  std::vector<HingeJoint2D*> necks;
  for (const auto& obj : engine().scene().objects())
    if (obj->activeInHierarchy() && !obj->pendingRemoval() && obj->name() == "head")
      if (HingeJoint2D* neck = obj->getComponent<HingeJoint2D>()) necks.push_back(neck);
  for (HingeJoint2D* neck : necks) engine().scene().destroy(*neck);
}

void console::dropHammer() {
  const GameObject* hammer = bighammer.get();
  if (!hammer) {
    authoringFault("no bighammer template");
    return;
  }
  engine().scene().spawn(*hammer, {mousePos.x, mousePos.y, 0}, Quat::identity());
}

}  // namespace pz::game
