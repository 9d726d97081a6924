/*
 * Uses a pointer to one of achManager's bool members as the identity of an achievement: the same
 * value selects the flag to read and set and, through a table, the number handed to the pop-up.
 * unlockAchievement needs the holder and gives up without it, while a missing pop-up costs only an
 * error line.
 */
#include "game/progress/unlock.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/progress/achUnlockUI.h"

namespace pz::game {

int achievementNumber(bool achManager::*flag) {
  // A flag's index here is its number, so ach_500obj gives 3 and ach_hacker gives 5; inserting an
  // entry in the middle renumbers those after it.
  constexpr bool achManager::*kFlags[] = {&achManager::ach_Settings,   &achManager::ach_30mins,
                                          &achManager::ach_hour,       &achManager::ach_500obj,
                                          &achManager::ach_1000obj,    &achManager::ach_hacker,
                                          &achManager::ach_use_editor, &achManager::ach_better_with_friends};
  for (int i = 0; i < static_cast<int>(std::size(kFlags)); ++i)
    if (kFlags[i] == flag) return i;
  return -1;
}

achManager* findAchievementHolder(Engine& engine) {
  GameObject* holderObject = engine.scene().find(kValueHolderObject);
  achManager* holder = holderObject ? holderObject->getComponent<achManager>() : nullptr;
  if (!holder) engine.log().error(std::string("no achManager on a scene object named \"") + kValueHolderObject + "\"");
  return holder;
}

bool unlockAchievement(Engine& engine, bool achManager::*flag, std::shared_ptr<Sprite> icon) {
  achManager* holder = findAchievementHolder(engine);
  if (!holder) return false;
  // Must be read before the flag is set below, or no call would ever count as the first.
  const bool firstTime = !(holder->*flag);
  if (firstTime) {
    GameObject* canvas = engine.scene().find(kAchievementCanvasObject);
    if (achUnlockUI* popUp = canvas ? canvas->getComponent<achUnlockUI>() : nullptr)
      popUp->PopUpUI(std::move(icon), achievementNumber(flag));
    else
      engine.log().error(std::string("no achUnlockUI on a scene object named \"") + kAchievementCanvasObject +
                         "\"; the achievement is kept without its pop-up");
  }
  holder->*flag = true;
  return firstTime;
}

}  // namespace pz::game
