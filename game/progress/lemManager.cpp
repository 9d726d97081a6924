/*
 * Delegates the editor save to Save, passing this holder and its engine.
 */
#include "game/progress/lemManager.h"

#include "game/progress/Save.h"

namespace pz::game {

void lemManager::SaveEditor() { Save::SaveDataEditor(engine(), *this); }

}  // namespace pz::game
