/*
 * Makes a chamber body follow the picker's shared choice: each update compares Type with
 * SelectItems::item and switches drawing, collision and constraints together, so an unchosen body
 * stays in the scene but is neither seen nor hit nor moved by physics.
 */
#include "game/items/checkForEnable.h"

#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/items/SelectItems.h"

namespace pz::game {

namespace {
/// The box collider when the object has one, otherwise the polygon collider.
Collider2D* chamberCollider(GameObject& obj) {
  if (auto* box = obj.getComponent<BoxCollider2D>()) return box;
  return obj.getComponent<PolygonCollider2D>();
}
}  // namespace

void checkForEnable::update() {
  const bool chosen = Type == SelectItems::item;
  GameObject& obj = gameObject();
  auto* renderer = obj.getComponent<SpriteRenderer>();
  Collider2D* collider = chamberCollider(obj);
  auto* body = obj.getComponent<Rigidbody2D>();
  if (renderer) renderer->setEnabled(chosen);
  if (collider) collider->setEnabled(chosen);
  if (body) {
    // Both freezes are combined so that an unchosen body neither falls nor turns while its
    // collider is off.
    const auto wanted = chosen ? RigidbodyConstraints2D::None
                               : RigidbodyConstraints2D::FreezePosition | RigidbodyConstraints2D::FreezeRotation;
    // Set only on a change, not every frame.
    if (body->constraints() != wanted) body->setConstraints(wanted);
  }
  if (!renderer || !collider || !body)
    authoringFault("needs a SpriteRenderer, a Rigidbody2D and a box or polygon collider", true);
}

}  // namespace pz::game
