#pragma once
// Joint2D: the base of the joint kinds. A joint sits on an object with a Rigidbody2D and joins that
// body to connectedBody, or to the world when there is none. It is made on the first physics step
// at which both bodies exist, so it may be added before its bodies. By default it keeps the two
// bodies where they are at that moment: the anchor is at the origin of the joint's own body and
// the connected anchor is computed to match.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/unshared.h"

class b2World;
class b2Body;
class b2Joint;
struct b2Vec2;

namespace pz {

class PhysicsWorld;

/// The settings every joint kind shares, for making one in a single call (see each kind's Def).
/// The defaults are a joint's.
struct JointDef2D {
  Rigidbody2D* connectedBody = nullptr;  ///< none: the world
  Vec2 anchor;
  bool autoConfigureConnectedAnchor = true;
  Vec2 connectedAnchor;  ///< used when autoConfigureConnectedAnchor is off
  bool enableCollision = false;
  float breakForce = kInfinity;
  float breakTorque = kInfinity;
  std::optional<float> referenceAngle;  ///< radians; none: the angle when it is made
};

class Joint2D : public Component {
 public:
  ~Joint2D() override;
  Joint2D(const Joint2D&) = default;

  /// The body joined to; none joins to the world.
  Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
  /// Joins to another body (none: the world) and makes the joint anew, with fresh anchors when
  /// autoConfigureConnectedAnchor is on.
  void setConnectedBody(Rigidbody2D* body);
  /// Anchor on this object, in its local space (metres, scaled with the object).
  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 a);
  /// Anchor on the connected body in its object's local space, or in world space when joined to
  /// the world. Computed when the joint is made while autoConfigureConnectedAnchor is on.
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec2 a);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void setAutoConfigureConnectedAnchor(bool on) { autoConfigure_ = on; }
  /// Whether the two joined bodies still collide with each other. Default false.
  bool enableCollision() const { return enableCollision_; }
  /// The angle between the two bodies that the joint holds (a weld) or counts from (a hinge's
  /// angle and limits), radians: the one they stood at when it was made, unless set. A copy that
  /// must hold as the original did (undo, a saved world) sets the original's.
  float referenceAngle() const { return fixedReference_ ? *fixedReference_ : rt_->madeReference; }
  void setReferenceAngle(float radians) { fixedReference_ = radians; }
  /// Reaction force in newtons above which the joint is removed after the step; infinite default.
  float breakForce() const { return breakForce_; }
  void setBreakForce(float f) { breakForce_ = f; }
  /// Reaction torque in newton-metres above which the joint is removed; infinite by default.
  float breakTorque() const { return breakTorque_; }

  /// The joint as physics holds it: the anchors in the two bodies' frames as Box2D was given them
  /// (own body first) and the impulses it carries from one step to the next to start the solver
  /// warm. A joint made again with them goes on exactly as this one would.
  struct ExactState {
    Vec2 anchor, connectedAnchor;
    std::array<float, 5> impulses{};
  };
  /// Nothing while the joint is not made.
  std::optional<ExactState> exactState() const;
  /// Makes the joint with this state when it is next made (after its bodies' exact states).
  void restoreExactState(const ExactState& s) { rt_->restore = s; }
  /// Larger for joints made later; 0 while not made. Box2D solves joints in an order that
  /// follows their making, so a copy of a world makes its joints in this order.
  std::uint64_t madeOrder() const { return rt_->madeOrder; }

  /// True once the Box2D joint exists.
  bool isMade() const { return rt_->joint != nullptr; }
  b2Joint* box2dJoint() const { return rt_->joint; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fields(Fields& f) override {
    f("connectedBody", connectedBody_)("autoConfigureConnectedAnchor", autoConfigure_)("anchor", anchor_)(
        "connectedAnchor", connectedAnchor_)("enableCollision", enableCollision_)("breakForce", breakForce_)(
        "breakTorque", breakTorque_);
  }

  /// Makes the kind's Box2D joint between a (this object's body) and b at the given local anchors.
  virtual b2Joint* create(b2World& world, b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB) = 0;

 protected:
  Joint2D() = default;
  /// For the kinds' constructors from a definition.
  void takeDef(const JointDef2D& def);
  /// Makes the joint anew at the next step (after a change of the kind's settings).
  void remake();
  /// The kind's warm-start impulses, which Box2D keeps to itself; none by default.
  virtual std::array<float, 5> impulsesOf(const b2Joint&) const { return {}; }
  virtual void setImpulses(b2Joint&, const std::array<float, 5>&) const {}
  /// For the kinds' create(): the reference angle to use, given the bodies' angle now.
  float referenceAngleFor(float current) {
    rt_->madeReference = current;
    return fixedReference_ ? *fixedReference_ : current;
  }

 private:
  friend class PhysicsWorld;
  struct Runtime {
    PhysicsWorld* world = nullptr;
    b2Joint* joint = nullptr;
    std::uint32_t index = ~0u;  // in the world's joint list
    bool pending = false;       // waiting to be made
    bool reportedProblem = false;
    float madeReference = 0;       // the bodies' angle when it was made
    std::uint64_t askedOrder = 0;  // when it was last asked to be made
    std::uint64_t madeOrder = 0;
    Vec2 madeAnchor, madeConnectedAnchor;  // Box2D's local anchors it was made with
    std::optional<ExactState> restore;     // to be made with, once
    float gapBeforeStep = 0;               // how far apart its anchors were as the step began
  };
  std::optional<float> fixedReference_;
  CRef<Rigidbody2D> connectedBody_;
  bool autoConfigure_ = true;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool enableCollision_ = false;
  float breakForce_ = kInfinity;
  float breakTorque_ = kInfinity;
  Unshared<Runtime> rt_;
};

/// Base for a joint kind: clone() and the hook mask as for any kind.
template <class Kind>
using JointOf = ComponentOf<Kind, Joint2D>;

}  // namespace pz
