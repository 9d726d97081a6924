/*
 * Makes a rectangle's polygon from a size and offset; a size still zero in both parts when the
 * collider enters the scene is first filled in by prepare().
 */
#include "engine/physics/box_collider_2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace pz {

BoxCollider2D::BoxCollider2D(const Def& def) {
  takeDef(def.collider);
  // A size that is not finite leaves {0, 0}, which prepare() then fills in.
  if (std::isfinite(def.size.x) && std::isfinite(def.size.y)) size_ = def.size;
}

void BoxCollider2D::prepare() {
  // One nonzero side counts as set: {0, 2} stays, and addPolygon refuses its flat shape.
  if (size_.x != 0 || size_.y != 0) return;
  const SpriteRenderer* renderer = gameObject().getComponent<SpriteRenderer>();
  if (renderer && renderer->sprite && renderer->sprite->width() > 0 && renderer->sprite->height() > 0) {
    const Sprite& sprite = *renderer->sprite;
    size_ = sprite.size();
    // Fit the sprite's rectangle, wherever its pivot sits.
    if (offset() == Vec2{}) setOffset((sprite.boundsMin() + sprite.boundsMax()) * 0.5f);
  } else {
    size_ = {1, 1};
  }
}

void BoxCollider2D::setSize(Vec2 s) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
  size_ = s;
  shapeChanged();
}

void BoxCollider2D::buildShapes(const Affine2& toBody, ShapeList& out) {
  // The sign of the size is dropped: {-2, 1} gives half extents 1 and 0.5, as {2, 1} does.
  const Vec2 h = {std::abs(size_.x) * 0.5f, std::abs(size_.y) * 0.5f};
  const Vec2 o = offset();
  const Vec2 corners[] = {toBody.apply({o.x - h.x, o.y - h.y}), toBody.apply({o.x + h.x, o.y - h.y}),
                          toBody.apply({o.x + h.x, o.y + h.y}), toBody.apply({o.x - h.x, o.y + h.y})};
  out.addPolygon(corners, 4);
}

}  // namespace pz
