#include "game/progress/unlock.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/progress/achUnlockUI.h"

namespace pz::game {

achManager* findAchievementHolder(Engine& engine) {
  GameObject* holderObject = engine.scene().find(kValueHolderObject);
  achManager* holder = holderObject ? holderObject->getComponent<achManager>() : nullptr;
  if (!holder)
    engine.log().error(std::string("no achManager on a scene object named \"") + kValueHolderObject + "\"");
  return holder;
}

bool unlockAchievement(Engine& engine, bool achManager::*flag, std::shared_ptr<Sprite> icon) {
  achManager* holder = findAchievementHolder(engine);
  if (!holder) return false;
  const bool firstTime = !(holder->*flag);
  if (firstTime) {
    GameObject* canvas = engine.scene().find(kAchievementCanvasObject);
    if (achUnlockUI* popUp = canvas ? canvas->getComponent<achUnlockUI>() : nullptr)
      popUp->PopUpUI(std::move(icon));
    else
      engine.log().error(std::string("no achUnlockUI on a scene object named \"") + kAchievementCanvasObject +
                         "\"; the achievement is kept without its pop-up");
  }
  holder->*flag = true;
  return firstTime;
}

}  // namespace pz::game
