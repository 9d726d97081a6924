#pragma once
// The unlock step that every achievement trigger runs with its own flag and icon:
//
//   unlockAchievement(engine(), &achManager::ach_500obj, achieveImg);
//
// 1. find the scene object "ValueHolder" and its achManager;
// 2. when the flag is still false, show the pop-up: PopUpUI(icon) of achUnlockUI on "CanvasAch";
// 3. set the flag (every time, also when it was already set).

#include <memory>

#include "engine/core/assets.h"
#include "game/progress/achManager.h"

namespace pz {
class Engine;
}

namespace pz::game {

/// The name of the scene object that carries ValueHolder and achManager.
inline constexpr const char* kValueHolderObject = "ValueHolder";
/// The name of the achievement pop-up canvas.
inline constexpr const char* kAchievementCanvasObject = "CanvasAch";

/// The achievement holder on "ValueHolder", or null (with an error line) when there is none.
achManager* findAchievementHolder(Engine& engine);
/// The place of flag among achManager's eight flags (0 to 7), or −1.
int achievementNumber(bool achManager::*flag);

/// Runs the unlock step for flag (a member of achManager) with icon as the pop-up's picture.
/// Returns true when this call unlocked it (the flag was false). Without "ValueHolder" nothing is
/// unlocked; without "CanvasAch" the flag is still set (the achievement is kept, only its pop-up is
/// missed). Each fault is one error line.
bool unlockAchievement(Engine& engine, bool achManager::*flag, std::shared_ptr<Sprite> icon);

}  // namespace pz::game
