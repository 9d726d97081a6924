/*
 * Makes a circle collider's shape from its radius and offset, mapped into the body's frame.
 */
#include "engine/physics/circle_collider_2d.h"

#include <cmath>

namespace pz {

CircleCollider2D::CircleCollider2D(const Def& def) {
  takeDef(def.collider);
  if (std::isfinite(def.radius)) radius_ = std::abs(def.radius);
}

void CircleCollider2D::setRadius(float r) {
  if (!std::isfinite(r)) return;
  radius_ = std::abs(r);
  shapeChanged();
}

void CircleCollider2D::buildShapes(const Affine2& toBody, ShapeList& out) {
  // With scale (2, 3), radius 0.5 becomes 1.5, as a Box2D circle cannot stretch.
  out.addCircle(toBody.apply(offset()), std::abs(radius_) * toBody.maxAxisScale());
}

}  // namespace pz
