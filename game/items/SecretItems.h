#pragma once
// SecretItems: the picker of the four secret items. It shows the chosen one and spawns it at the
// pointer on the S key, named by its number ("Gun", "The Clock", ...), mirrored by flipped2.

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "game/items/numbered.h"

namespace pz {
class InputField;
class Text;
}  // namespace pz

namespace pz::game {

class SecretItems : public ComponentOf<SecretItems> {
 public:
  static constexpr int kItemCount = 4;
  /// The name every copy of a number gets, whatever the picker shows.
  static constexpr std::array<std::string_view, kItemCount> kCopyNames = {"Gun", "The Clock", "Fancy Ragdoll",
                                                                          "Master's Helmet"};

  static inline int maxItem = kItemCount;  ///< the highest item number (process lifetime)
  static inline int item = 1;              ///< the chosen secret item, 1 to maxItem (process lifetime)

  CRef<InputField> itemInput;               ///< while it has keyboard focus, S spawns nothing
  CRef<Text> ItemText;                      ///< shows the chosen item's name
  Ref<GameObject> SpriteHolder;             ///< its sprite renderer shows the chosen item's picture
  NumberedPictures<kItemCount> pictures;    ///< Item1Sprite, Item1Name ... Item4Sprite, Item4Name
  NumberedTemplates<kItemCount> templates;  ///< s1 ... s4

  void fields(Fields& f) override;
  /// Shows the choice (mirrored by flipped2) and spawns it when S went down this frame.
  void update() override;

  void buttonRight();   ///< next number; after maxItem comes 1
  void buttonLeft();    ///< previous number; before 1 comes maxItem
  void buttonFlip();    ///< inverts the global flipped2
  void buttonRandom();  ///< a number from 1 to maxItem, both included

  /// A copy of number n's template at (P.x, P.y, 0) with this object's rotation, named from
  /// kCopyNames and mirrored when flipped2 is on; null (with an error line) without a template.
  GameObject* spawnSecret(int n, Vec3 P);
  /// The copy made by the latest spawn (none once it is removed).
  GameObject* latest() const { return obj.get(); }

  /// Puts maxItem and item back to their values at process start (for tests and tools).
  static void resetChoice();

 private:
  Ref<GameObject> obj;  ///< the latest copy
};

}  // namespace pz::game
