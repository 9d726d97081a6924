#include "game/editor/register.h"

#include "engine/core/registry.h"
#include "game/editor/CustomObjectManager.h"
#include "game/editor/EditorValues.h"

namespace pz::game {

void registerEditorKinds() {
  registerCustomObjectManager();
  ComponentRegistry::global()
      .add<EditorValues>("EditorValues")
      .method("UpdateRigidbody", &EditorValues::UpdateRigidbody);
}

}  // namespace pz::game
