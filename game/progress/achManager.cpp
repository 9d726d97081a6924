/*
 * Saves the flags on quit; the result of SaveData is ignored.
 */
#include "game/progress/achManager.h"

#include "game/progress/Save.h"

namespace pz::game {

void achManager::onApplicationQuit() { Save::SaveData(engine(), *this); }

}  // namespace pz::game
