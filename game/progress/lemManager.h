#pragma once
// lemManager: the level holder on "ValueHolder". Each editor save puts the positions and pictures
// of the editor's objects here, in place of what an earlier save left, and writes them to the
// level file.

#include <memory>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace pz::game {

class lemManager : public ComponentOf<lemManager> {
 public:
  std::vector<Vec2> positions;                   ///< world x, y of each saved object, save order
  std::vector<std::shared_ptr<Sprite>> sprites;  ///< the picture of the object at the same index
  std::vector<Ref<GameObject>> gameObjects;      ///< kept for authored content; nothing reads it

  /// Writes the lists to the level file (Save::SaveDataEditor).
  void SaveEditor();

  void fields(Fields& f) override { f("positions", positions)("sprites", sprites)("gameObjects", gameObjects); }
};

}  // namespace pz::game
