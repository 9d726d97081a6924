/*
 * Runs one coroutine from start that waits, unlocks an achievement and then sets a preference if
 * it is still 0.
 */
#include "game/progress/SecretUnlocker.h"

#include <string>

#include "engine/core/engine.h"
#include "game/progress/unlock.h"

namespace pz::game {

void SecretUnlocker::start() { startRoutine(countdown()); }

Routine SecretUnlocker::countdown() {
  Preferences& prefs = engine().preferences();
  engine().log().info(std::to_string(prefs.getInt(kSecretUnlockedKey)));
  co_await wait(static_cast<float>(TimeInSecondsTillUnlock));
  // Read after the wait, so a value stored meanwhile counts; it decides only the write, not the
  // unlock.
  const int stored = prefs.getInt(kSecretUnlockedKey);
  unlockAchievement(engine(), &achManager::ach_30mins, achieveImg);
  if (stored != 0) co_return;
  prefs.setInt(kSecretUnlockedKey, 1);
  engine().log().info(std::to_string(prefs.getInt(kSecretUnlockedKey)));
}

}  // namespace pz::game
