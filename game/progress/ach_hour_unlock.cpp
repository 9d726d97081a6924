/*
 * Runs the wait as a routine, so start returns while countdown sleeps and later unlocks ach_hour.
 */
#include "game/progress/ach_hour_unlock.h"

#include "game/progress/unlock.h"

namespace pz::game {

void ach_hour_unlock::start() { startRoutine(countdown()); }

Routine ach_hour_unlock::countdown() {
  co_await wait(static_cast<float>(TimeInSecondsTillUnlock));
  unlockAchievement(engine(), &achManager::ach_hour, achieveImg);
}

}  // namespace pz::game
