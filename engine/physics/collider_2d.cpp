#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_fixture.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sprite_outline.h"
#include "engine/physics/usable.h"

namespace pz {

namespace {
// Box2D welds polygon corners closer than half its linear slop; keep corners further apart than that.
constexpr float kMinCornerDistance = 0.005f;
constexpr float kMinPolygonArea = 1e-6f;
constexpr float kMinRadius = 0.0025f;
}  // namespace

bool ShapeList::addPolygon(const std::vector<Vec2>& corners) {
  std::vector<Vec2> kept;
  for (Vec2 p : corners) {
    if (!physics::usable(p, physics::kMaxCoordinate)) return false;
    const bool near =
        std::any_of(kept.begin(), kept.end(), [&](Vec2 q) { return (p - q).length() < kMinCornerDistance; });
    if (!near) kept.push_back(p);
  }
  const std::vector<Vec2> hull = convexHull(kept);
  if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices) return false;
  if (signedArea2(hull) * 0.5f < kMinPolygonArea) return false;
  b2Vec2 v[b2_maxPolygonVertices];
  for (std::size_t i = 0; i < hull.size(); ++i) v[i] = {hull[i].x, hull[i].y};
  b2PolygonShape shape;
  shape.Set(v, static_cast<int32>(hull.size()));
  polygons.push_back(shape);
  return true;
}

bool ShapeList::addCircle(Vec2 centre, float radius) {
  if (!physics::usable(centre, physics::kMaxCoordinate) || !(radius >= kMinRadius && radius <= physics::kMaxCoordinate))
    return false;
  b2CircleShape shape;
  shape.m_p = {centre.x, centre.y};
  shape.m_radius = radius;
  circles.push_back(shape);
  return true;
}

Collider2D::~Collider2D() {
  if (rt_->world) rt_->world->detachCollider(*this);
}

void Collider2D::awake() { prepare(); }

void Collider2D::onEnable() {
  if (PhysicsWorld* world = engine().get<PhysicsWorld>()) world->attachCollider(*this);
}

void Collider2D::onDisable() {
  if (rt_->world) rt_->world->detachCollider(*this);
}

void Collider2D::onDestroy() {
  if (rt_->world) rt_->world->detachCollider(*this);
}

void Collider2D::takeDef(const ColliderDef2D& def) {
  isTrigger_ = def.isTrigger;
  if (std::isfinite(def.offset.x) && std::isfinite(def.offset.y)) offset_ = def.offset;
  if (std::isfinite(def.density)) density_ = std::max(0.0f, def.density);
  if (std::isfinite(def.friction)) friction_ = std::max(0.0f, def.friction);
  if (std::isfinite(def.bounciness)) bounciness_ = std::max(0.0f, def.bounciness);
}

const std::vector<b2Fixture*>& Collider2D::fixtures() const {
  if (rt_->rebuildPending) rt_->world->carryOutRebuilds();
  return rt_->fixtures;
}

void Collider2D::shapeChanged() {
  if (rt_->world) rt_->world->rebuildCollider(*this);
}

void Collider2D::setTrigger(bool on) {
  isTrigger_ = on;
  if (rt_->world) rt_->world->applyMaterial(*this);
}

void Collider2D::setOffset(Vec2 o) {
  if (!std::isfinite(o.x) || !std::isfinite(o.y)) return;
  offset_ = o;
  shapeChanged();
}

void Collider2D::setDensity(float d) {
  if (!std::isfinite(d)) return;
  density_ = std::max(0.0f, d);
  if (rt_->world) rt_->world->applyMaterial(*this);
}

bool Collider2D::overlapPoint(Vec2 worldPoint) const {
  for (b2Fixture* f : fixtures())
    if (f->TestPoint({worldPoint.x, worldPoint.y})) return true;
  return false;
}

}  // namespace pz
