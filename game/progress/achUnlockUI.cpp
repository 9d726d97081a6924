/*
 * Shows the achievement pop-up. The numbered PopUpUI sets the subtitle and then hands the icon to
 * the other overload, which sets the picture and starts the animation. Both awake and start mark
 * the object to survive scene loads.
 */
#include "game/progress/achUnlockUI.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace pz::game {

void achUnlockUI::fields(Fields& f) { f("image", image)("subtitle", subtitle)("names", names); }

void achUnlockUI::awake() { engine().scene().markSurviveLoads(gameObject()); }

void achUnlockUI::start() { engine().scene().markSurviveLoads(gameObject()); }

void achUnlockUI::PopUpUI(std::shared_ptr<Sprite> icon, int id) {
  // With three names, id 3 or -1 leaves the subtitle's earlier text in place, and the pop-up still
  // plays.
  if (subtitle && id >= 0 && id < static_cast<int>(names.size()))
    subtitle->setText(names[static_cast<std::size_t>(id)]);
  PopUpUI(std::move(icon));
}

void achUnlockUI::PopUpUI(std::shared_ptr<Sprite> icon) {
  if (Image* shown = image.get()) shown->setSprite(std::move(icon));
  else authoringFault("no image to show the icon in");
  if (Animator* animator = gameObject().getComponent<Animator>()) animator->play(kPopUpState);
  else authoringFault(std::string("no Animator to play ") + kPopUpState);
}

}  // namespace pz::game
