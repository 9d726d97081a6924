/*
 * Does the work the item pickers have in common: builds the numbered field names, puts a name and
 * picture on display, fits or mirrors the holder, and spawns a template copy. The functions keep
 * no picker state; the caller passes in its own label, holder and mirror flag.
 */
#include "game/items/numbered.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/common/world_changes.h"

namespace pz::game {

namespace {
/// prefix + n + suffix for n from 1 to kMaxNumberedItems (index 0 is n = 1).
std::vector<std::string> numberedNames(const std::string& prefix, const std::string& suffix) {
  std::vector<std::string> names;
  for (int n = 1; n <= kMaxNumberedItems; ++n) names.push_back(prefix + std::to_string(n) + suffix);
  return names;
}

const std::string& pick(const std::vector<std::string>& names, int n) {
  // at throws std::out_of_range for a number outside 1 to 32, so a bad n cannot read past the
  // list.
  return names.at(static_cast<std::size_t>(n - 1));
}
}  // namespace

const std::string& itemSpriteField(int n) {
  // Built once, on the first call; the references handed out stay valid because the list does not
  // change afterwards.
  static const std::vector<std::string> names = numberedNames("Item", "Sprite");
  return pick(names, n);
}

const std::string& itemNameField(int n) {
  static const std::vector<std::string> names = numberedNames("Item", "Name");
  return pick(names, n);
}

const std::string& numberedField(int n) {
  static const std::vector<std::string> names = numberedNames("s", "");
  return pick(names, n);
}

bool showNumbered(Text* textLabel, GameObject* holder, const std::string& name, const std::shared_ptr<Sprite>& sprite) {
  // The label is written first, so the name appears even when the holder lacks a renderer and
  // false is returned.
  if (textLabel) textLabel->setText(name);
  if (!holder) return true;
  auto* renderer = holder->getComponent<SpriteRenderer>();
  if (!renderer) return false;
  renderer->sprite = sprite;
  return true;
}

void fitHolder(GameObject* holder, Vec2 box) {
  if (!holder || box.x <= 0 || box.y <= 0) return;
  const auto* renderer = holder->getComponent<SpriteRenderer>();
  if (!renderer || !renderer->sprite) return;
  const Vec2 size = renderer->sprite->size();
  if (size.x <= 0 || size.y <= 0) return;
  // The smaller ratio keeps the whole picture inside: a 4 by 1 picture in a 2 by 2 box gives
  // min(0.5, 2) = 0.5.
  const float scale = std::min(box.x / size.x, box.y / size.y);
  holder->transform().setLocalScale({scale, scale, 1});
}

void mirrorHolder(GameObject* holder, bool mirrored) {
  if (!holder) return;
  if (auto* renderer = holder->getComponent<SpriteRenderer>()) renderer->flipX = mirrored;
}

GameObject& spawnMirrored(Engine& engine, GameObject& tpl, Vec3 P, Quat R, bool mirrored) {
  GameObject& copy = engine.scene().spawn(tpl, {P.x, P.y, 0}, R);
  if (mirrored) {
    const Vec3 s = copy.transform().localScale();
    copy.transform().setLocalScale({-s.x, s.y, s.z});
  }
  if (WorldChanges* history = WorldChanges::of(engine)) history->spawned(copy);
  return copy;
}

}  // namespace pz::game
