#pragma once
// SelectItems: the ragdoll chamber's seven-way picker. Its choice (shared, kept across scene
// loads) decides which cursor picture CursorChanger shows and which checkForEnable body is live.

#include "engine/core/component.h"
#include "game/items/numbered.h"

namespace pz {
class Text;
}

namespace pz::game {

class SelectItems : public ComponentOf<SelectItems> {
 public:
  static constexpr int kFirst = 1;  ///< the bounds are fixed, not fields
  static constexpr int kLast = 7;

  static inline int item = kFirst;  ///< the chosen number, 1 to 7 (process lifetime)

  CRef<Text> ItemText;               ///< shows the chosen entry's name
  Ref<GameObject> SpriteHolder;      ///< its sprite renderer shows the chosen entry's picture
  NumberedPictures<kLast> pictures;  ///< Item1Sprite, Item1Name ... Item7Sprite, Item7Name
  Vec2 previewBox;                   ///< world size the picture is scaled to fit; 0: as authored

  void fields(Fields& f) override;
  /// Shows the chosen entry's name and picture.
  void update() override;

  void buttonRight();  ///< 7 becomes 1, any other number goes up by one
  void buttonLeft();   ///< 1 becomes 7, any other number goes down by one

  /// Puts item back to its value at process start (for tests and tools).
  static void resetChoice() { item = kFirst; }

 private:
};

}  // namespace pz::game
