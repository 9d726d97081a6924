#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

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

/// Four corners that make a clearly convex quadrilateral (a box, however turned, scaled or
/// mirrored), put in the order the general hull gives them: counter-clockwise from the leftmost,
/// lowest first. Every three corners of such a shape turn well clear of straight, beyond what
/// rounding could tip either way, so the hull keeps all four in that order; its sort is what this
/// saves on the most common shape. Slivers, and small shapes far from their body's origin, are
/// left to the hull.
bool orderQuad(const Vec2* c, Vec2* hull) {
  const Vec2 e[4] = {c[1] - c[0], c[2] - c[1], c[3] - c[2], c[0] - c[3]};
  float len[4], shortest = INFINITY, reach = 0;
  for (int i = 0; i < 4; ++i) {
    len[i] = e[i].length();
    shortest = std::min(shortest, len[i]);
    reach = std::max({reach, std::abs(c[i].x), std::abs(c[i].y)});
  }
  if (!(reach < 1000 * shortest)) return false;
  bool ccw = false;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const float turn = e[i].x * e[j].y - e[i].y * e[j].x;
    if (i == 0) ccw = turn > 0;
    const float sum = len[i] + len[j];
    if (!((ccw ? turn : -turn) > 1e-3f * sum * sum)) return false;
  }
  int first = 0;
  for (int i = 1; i < 4; ++i)
    if (c[i].x < c[first].x || (c[i].x == c[first].x && c[i].y < c[first].y)) first = i;
  for (int k = 0; k < 4; ++k) hull[k] = ccw ? c[(first + k) % 4] : c[(first + 4 - k) % 4];
  return true;
}

/// The polygon the corners make, as addPolygon takes it; false when they make none.
bool makePolygon(const Vec2* corners, std::size_t n, b2PolygonShape& shape) {
  // A box, the most common shape by far, and any small polygon are worked on the stack, in room
  // left unset: a Vec2 sets itself to zero, and zeroing the room for 48 corners to use four was a
  // good part of the cost of a box.
  constexpr std::size_t kSmall = 16;
  alignas(Vec2) unsigned char smallRoom[3 * kSmall * sizeof(Vec2)];
  std::vector<Vec2> bigKept, bigHull;
  if (n > kSmall) {
    bigKept.resize(n);
    bigHull.resize(2 * n);
  }
  Vec2* kept = n > kSmall ? bigKept.data() : reinterpret_cast<Vec2*>(smallRoom);
  Vec2* hull = n > kSmall ? bigHull.data() : reinterpret_cast<Vec2*>(smallRoom) + kSmall;
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p = corners[i];
    if (!physics::usable(p, physics::kMaxCoordinate)) return false;
    const bool near = std::any_of(kept, kept + m, [&](Vec2 q) { return (p - q).length() < kMinCornerDistance; });
    if (!near) kept[m++] = p;
  }
  const std::size_t count = m == 4 && orderQuad(kept, hull) ? 4 : convexHullInto(kept, m, hull);
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  if (signedArea2(hull, count) * 0.5f < kMinPolygonArea) return false;
  b2Vec2 v[b2_maxPolygonVertices];
  for (std::size_t i = 0; i < count; ++i) v[i] = {hull[i].x, hull[i].y};
  shape.Set(v, static_cast<int32>(count));
  return true;
}

/// The polygons last made from four corners. Copies of a template make the same boxes over and
/// over, and working a box out, and Box2D setting it up, cost more than finding it here. What the
/// corners make depends on them alone, to the bit, so an entry keyed by their bits stands for the
/// work exactly.
class QuadMemo {
 public:
  bool make(const Vec2* corners, b2PolygonShape& shape) {
    std::uint32_t bits[8];
    std::memcpy(bits, corners, sizeof bits);
    std::uint64_t h = 0;
    for (std::uint32_t b : bits) h = (h ^ b) * 0x9E3779B97F4A7C15ull;
    Entry& e = entries_[(h >> 40) % kEntries];
    if (!e.used || std::memcmp(e.bits, bits, sizeof bits) != 0) {
      std::memcpy(e.bits, bits, sizeof bits);
      e.used = true;
      e.made = makePolygon(corners, 4, e.shape);
    }
    if (e.made) shape = e.shape;
    return e.made;
  }

 private:
  static constexpr std::size_t kEntries = 64;
  struct Entry {
    std::uint32_t bits[8];
    bool used = false;
    bool made = false;
    b2PolygonShape shape;
  };
  Entry entries_[kEntries];
};

}  // namespace

bool ShapeList::addPolygon(const std::vector<Vec2>& corners) { return addPolygon(corners.data(), corners.size()); }

bool ShapeList::addPolygon(const Vec2* corners, std::size_t n) {
  static_assert(sizeof(Vec2) == 2 * sizeof(std::uint32_t));
  thread_local std::unique_ptr<QuadMemo> quads = std::make_unique<QuadMemo>();
  b2PolygonShape shape;
  if (!(n == 4 ? quads->make(corners, shape) : makePolygon(corners, n, shape))) return false;
  polygons.push_back(shape);
  return true;
}

bool ShapeList::addCircle(Vec2 centre, float radius) {
  // Written as a negated range test so that a NaN radius is refused too.
  if (!physics::usable(centre, physics::kMaxCoordinate) || !(radius >= kMinRadius && radius <= physics::kMaxCoordinate))
    return false;
  b2CircleShape shape;
  shape.m_p = {centre.x, centre.y};
  shape.m_radius = radius;
  circles.push_back(shape);
  return true;
}

Collider2D::~Collider2D() {
  // Fixtures carry this collider's address as user data, so it must leave the world before its
  // memory goes.
  if (rt_->world) rt_->world->detachCollider(*this);
}

void Collider2D::awake() { prepare(); }

void Collider2D::onEnable() {
  // Without a PhysicsWorld in the engine the collider simply stays unattached.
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

const std::vector<b2Fixture*, blocks::Allocator<b2Fixture*>>& Collider2D::fixtures() const {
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
  // A non-finite value is ignored and the old offset stays.
  if (!std::isfinite(o.x) || !std::isfinite(o.y)) return;
  offset_ = o;
  shapeChanged();
}

void Collider2D::setDensity(float d) {
  if (!std::isfinite(d)) return;
  // Negative input becomes 0. The shape is unaffected, so the material is reapplied instead of
  // rebuilding.
  density_ = std::max(0.0f, d);
  if (rt_->world) rt_->world->applyMaterial(*this);
}

bool Collider2D::overlapPoint(Vec2 worldPoint) const {
  for (b2Fixture* f : fixtures())
    if (f->TestPoint({worldPoint.x, worldPoint.y})) return true;
  return false;
}

}  // namespace pz
