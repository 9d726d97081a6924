#pragma once
// Item2: the numbered item picker. It holds the current item number (shared by every picker and
// kept across scene loads), shows that item's name and picture, and offers stepping, random,
// mirror and reload buttons. ItemSpawner spawns the same number's template.
//
// The numbers in secretItems stay out of reach until the secret items are unlocked (the
// preference "secretUnlocked" is 1, as for the chamber's secret picker): stepping and random pass
// them by, the picker never shows them, and the spawner does not spawn them.

#include <vector>

#include "engine/core/component.h"
#include "game/items/numbered.h"

namespace pz {
class Scene;
class Text;
}  // namespace pz

namespace pz::game {

class Item2 : public ComponentOf<Item2> {
 public:
  static constexpr int kItemCount = kMaxNumberedItems;

  static inline int maxItem = kItemCount;  ///< the highest item number (process lifetime)
  static inline int item = 5;              ///< the current item number, 1 to maxItem (process lifetime)

  CRef<Text> ItemText;                    ///< shows the current item's name
  Ref<GameObject> SpriteHolder;           ///< its sprite renderer shows the current item's picture
  NumberedPictures<kItemCount> pictures;  ///< Item1Sprite, Item1Name ... Item32Sprite, Item32Name
  std::vector<int> secretItems;           ///< numbers kept hidden until the secret items are unlocked

  void fields(Fields& f) override;
  /// Shows the current number's name and picture, mirrored when flipped is on.
  void update() override;

  // bound to the picker's buttons; they change the number only, the display follows next frame
  void buttonRight();   ///< next number; after maxItem comes 1
  void buttonLeft();    ///< previous number; before 1 comes maxItem
  void buttonFlip();    ///< inverts the global flipped
  void buttonRandom();  ///< a number from 1 to maxItem, both included (among those in reach)
  void buttonReload();  ///< loads the sandbox, "Worlds/Default"

  /// False for a secret number while the secret items are locked.
  bool available(int n) const;
  /// Whether the scene's picker lets number n be spawned (true when the scene has no picker).
  static bool availableIn(Scene& scene, int n);

  /// Puts maxItem and item back to their values at process start (for tests and tools).
  static void resetChoice();

 private:
  void step(int by);
};

}  // namespace pz::game
