/*
 * Enters the editor's components in the global registry under text names, together with the
 * methods that can be called by name; the custom object manager registers itself.
 */
#include "engine/core/registry.h"
#include "game/editor/CustomObjectManager.h"
#include "game/editor/EditorValues.h"
#include "game/editor/lemManager.h"
#include "game/register.h"

namespace pz::game {

void registerEditorComponents() {
  registerCustomObjectManager();
  auto& registry = ComponentRegistry::global();
  registry.add<EditorValues>("EditorValues").method("UpdateRigidbody", &EditorValues::UpdateRigidbody);
  registry.add<lemManager>("lemManager").method("SaveEditor", &lemManager::SaveEditor);
}

}  // namespace pz::game
