#pragma once
// The numbered fields that the item pickers share: a picture and a name per item number
// ("Item1Sprite", "Item1Name", ...) and a template per number ("s1", "s2", ...), and the two steps
// every picker takes each frame: show the chosen number, and spawn its template at the pointer.

#include <array>
#include <memory>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace pz {
class Engine;
class GameObject;
class Sprite;
class Text;
}  // namespace pz

namespace pz::game {

/// The highest item number any picker uses (the numbered picker's 32).
inline constexpr int kMaxNumberedItems = 32;

/// "Item<n>Sprite", n from 1 to kMaxNumberedItems; the strings live for the whole process.
const std::string& itemSpriteField(int n);
/// "Item<n>Name".
const std::string& itemNameField(int n);
/// "s<n>".
const std::string& numberedField(int n);

/// Shows the picker's current number n in textLabel and in holder's sprite renderer. Returns false
/// (and does nothing) when the holder has no sprite renderer; a missing label or holder is skipped.
bool showNumbered(Text* textLabel, GameObject* holder, const std::string& name, const std::shared_ptr<Sprite>& sprite);

/// Scales holder so its sprite renderer's picture fits a box of box world units, whole and centred
/// on the holder; a box of zero leaves the authored scale.
void fitHolder(GameObject* holder, Vec2 box);

/// Mirrors holder's sprite renderer when mirrored is true, draws it plain otherwise.
void mirrorHolder(GameObject* holder, bool mirrored);

/// A copy of tpl at (P.x, P.y, 0) with rotation R, its local x-scale negated when mirrored.
GameObject& spawnMirrored(Engine& engine, GameObject& tpl, Vec3 P, Quat R, bool mirrored);

/// N pictures and names, one pair per item number, as the fields Item1Sprite, Item1Name, ...
template <std::size_t N>
struct NumberedPictures {
  std::array<std::shared_ptr<Sprite>, N> sprites{};
  std::array<std::string, N> names{};

  void addFields(Fields& f) {
    for (std::size_t i = 0; i < N; ++i) {
      const int n = static_cast<int>(i) + 1;
      f(itemSpriteField(n), sprites[i])(itemNameField(n), names[i]);
    }
  }
  /// Number n from 1 to N, or false when n is out of range.
  bool has(int n) const { return n >= 1 && n <= static_cast<int>(N); }
  const std::shared_ptr<Sprite>& sprite(int n) const { return sprites[static_cast<std::size_t>(n - 1)]; }
  const std::string& name(int n) const { return names[static_cast<std::size_t>(n - 1)]; }
};

/// N object templates, one per item number, as the fields s1, s2, ...
template <std::size_t N>
struct NumberedTemplates {
  std::array<Ref<GameObject>, N> templates{};

  void addFields(Fields& f) {
    for (std::size_t i = 0; i < N; ++i) f(numberedField(static_cast<int>(i) + 1), templates[i]);
  }
  /// The template of number n, or null when n is out of range or the slot is empty.
  GameObject* get(int n) const {
    if (n < 1 || n > static_cast<int>(N)) return nullptr;
    return templates[static_cast<std::size_t>(n - 1)].get();
  }
};

}  // namespace pz::game
