#pragma once
// Collider2D: the base of the shape kinds (box, circle, polygon). A collider becomes fixtures on
// the nearest Rigidbody2D at or above its object, or on a static body of its own when there is
// none. Its shape follows the object's world scale (a negative scale mirrors it) and is rebuilt
// when the scale changes.

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/component.h"
#include "engine/physics/affine_2d.h"
#include "engine/physics/transform_watch.h"
#include "engine/physics/unshared.h"

class b2Body;
class b2Fixture;

namespace pz {

class PhysicsWorld;
class Rigidbody2D;

/// Convex pieces of a collider in its body's frame, ready to become fixtures.
struct ShapeList {
  std::vector<b2PolygonShape> polygons;
  std::vector<b2CircleShape> circles;
  /// Adds a convex polygon given by its corners (any order); false, adding nothing, when the
  /// corners are degenerate (too small, collinear) or more than eight survive.
  bool addPolygon(const std::vector<Vec2>& corners);
  bool addPolygon(const Vec2* corners, std::size_t n);
  /// Adds a circle; false when the radius is too small to simulate.
  bool addCircle(Vec2 centre, float radius);
};

/// The settings every collider kind shares, for making one in a single call (see each kind's Def).
struct ColliderDef2D {
  bool isTrigger = false;
  Vec2 offset;
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;
  Collider2D(const Collider2D&) = default;

  // The family is told by a tag, as a kind is (see ComponentOf): getComponent<Collider2D> and the
  // walks of the physics world over a spawned doll's components made a dynamic_cast of each.
  using KindType = Collider2D;
  static const void* kindTag() {
    static const char tag = 0;
    return &tag;
  }
  bool hasKindTag(const void* tag) const override { return tag == kindTag() || Component::hasKindTag(tag); }

  /// A trigger (Box2D sensor) reports overlaps with onTriggerEnter and does not push back.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool on);
  /// Shape offset in the object's local space (scaled with it), metres.
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  /// Relative density: spreads the body's mass over its shapes. Default 1.
  float density() const { return density_; }
  void setDensity(float d);
  float friction() const { return friction_; }      ///< default 0.4
  float bounciness() const { return bounciness_; }  ///< restitution 0 (none) to 1; default 0

  /// The body this collider's fixtures are on, or none when it sits on a static body of its own.
  Rigidbody2D* attachedRigidbody() const { return rt_->body; }
  /// True when the world point lies inside this collider (false while it has no fixtures).
  bool overlapPoint(Vec2 worldPoint) const;
  /// The Box2D fixtures now standing for this collider (empty while disabled or degenerate);
  /// a shape change waiting for the next step is carried out first.
  const std::vector<b2Fixture*, blocks::Allocator<b2Fixture*>>& fixtures() const;
  /// The layer the fixtures were filtered with (the object's layer).
  int layer() const { return rt_->layer; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fields(Fields& f) override {
    f("isTrigger", isTrigger_)("offset", offset_)("density", density_)("friction", friction_)("bounciness",
                                                                                              bounciness_);
  }

  /// The kind's shape, mapped by toBody from the object's local space into the body's frame.
  virtual void buildShapes(const Affine2& toBody, ShapeList& out) = 0;

 protected:
  Collider2D() = default;
  /// For the kinds' constructors from a definition.
  void takeDef(const ColliderDef2D& def);
  /// Asks for the fixtures to be rebuilt after a change of the shape's own fields. The rebuild
  /// waits for the next step or query, so several changes in a row cost one.
  void shapeChanged();
  /// Called once when the collider enters the running scene, before its first build (defaults
  /// from the sprite are filled in here).
  virtual void prepare() {}

 private:
  friend class PhysicsWorld;
  struct Runtime {
    PhysicsWorld* world = nullptr;
    Rigidbody2D* body = nullptr;  // the body the fixtures are on (none: ownBody)
    b2Body* ownBody = nullptr;    // static body of its own when no Rigidbody2D is above
    // Room from small blocks, as the colliders' own: a spawn of hundreds of dolls makes thousands.
    std::vector<b2Fixture*, blocks::Allocator<b2Fixture*>> fixtures;
    std::uint32_t index = ~0u;  // in the world's collider list
    TransformWatch watch;
    Affine2 toBody;  // the map the fixtures were built with
    int layer = 0;
    bool attached = false;
    bool rebuildPending = false;  // a shape change waits for the next sync or query
  };
  bool isTrigger_ = false;
  Vec2 offset_;
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  Unshared<Runtime> rt_;
};

/// Base for a collider kind: clone() and the hook mask as for any kind.
template <class Kind>
using ColliderOf = ComponentOf<Kind, Collider2D>;

}  // namespace pz
