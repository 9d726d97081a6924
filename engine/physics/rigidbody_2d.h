#pragma once
// Rigidbody2D: makes its object a Box2D body. The body sits at the object's world position and
// z-angle; physics writes the pose back after each step. Colliders on this object and on the
// objects below it (down to the next Rigidbody2D) become its shapes. Mass is set explicitly and the
// shapes' densities only spread it.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/transform_watch.h"
#include "engine/physics/unshared.h"

class b2Body;
class b2Joint;

namespace pz {

class PhysicsWorld;

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
 public:
  /// Every setting of a body, for making one already set up (addComponent<Rigidbody2D>({.bodyType
  /// = RigidbodyType2D::Kinematic})) or changing several at once. The defaults are a body's.
  struct Def {
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    RigidbodyConstraints2D constraints = RigidbodyConstraints2D::None;
    RigidbodyInterpolation2D interpolation = RigidbodyInterpolation2D::None;
    CollisionDetectionMode2D collisionDetectionMode = CollisionDetectionMode2D::Discrete;
    bool operator==(const Def&) const = default;
  };

  Rigidbody2D() = default;
  explicit Rigidbody2D(const Def& def) { configure(def); }
  ~Rigidbody2D() override;
  Rigidbody2D(const Rigidbody2D&) = default;

  // -- pose --------------------------------------------------------------------------------------
  /// The body's world position (its origin, the object's position), metres.
  Vec2 position() const;
  /// The body's angle in degrees, counter-clockwise, not wrapped.
  float rotation() const;
  /// Moves the body to p over the next step (it sweeps there, pushing what is in the way); the
  /// last call before a step wins. The body's velocity afterwards is what it was before the move.
  void movePosition(Vec2 p);
  /// Turns the body to deg degrees over the next step, like movePosition.
  void moveRotation(float deg);

  // -- motion ------------------------------------------------------------------------------------
  Vec2 velocity() const;  ///< metres per second
  void setVelocity(Vec2 v);
  float angularVelocity() const;  ///< degrees per second, counter-clockwise
  void setAngularVelocity(float degPerSecond);
  /// Force (continuous, applied over the next step) or impulse (at once), at the centre of mass.
  void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  /// addForce with the force given along the body's own axes.
  void addRelativeForce(Vec2 localForce, ForceMode2D mode = ForceMode2D::Force);
  /// A force or impulse at a world point (it also turns the body).
  void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  /// Torque in newton-metres (continuous) or angular impulse.
  void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  /// The pose and motion exactly as physics holds them (angles in radians, not rounded through
  /// degrees or the transform), and the same put back: a saved world comes back bit for bit.
  struct ExactState {
    Vec2 position, velocity;
    float angle = 0, angularVelocity = 0;  ///< radians, radians per second
    std::optional<Vec2> centre;            ///< of mass, in the world: what physics moves
    float stillTime = 0;                   ///< seconds it has moved too little to stay awake
  };
  ExactState exactState() const;
  /// Puts the body (and its object's world pose) at the state at once.
  void restoreExactState(const ExactState& s);
  bool isAwake() const;
  void sleep();

  // -- settings ----------------------------------------------------------------------------------
  Def def() const;
  /// Takes every setting of def (refusing non-finite numbers as the setters do) and updates the
  /// Box2D body once, where a row of setters would update it once each.
  void configure(const Def& def);
  float mass() const { return mass_; }  ///< kilograms
  void setMass(float kg);               ///< clamped to 0.0001 to 1e9; non-finite is refused
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  RigidbodyType2D bodyType() const { return bodyType_; }
  void setBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void setKinematic(bool on) { setBodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  RigidbodyConstraints2D constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints2D c);
  RigidbodyInterpolation2D interpolation() const { return interpolation_; }
  void setInterpolation(RigidbodyInterpolation2D mode);
  CollisionDetectionMode2D collisionDetectionMode() const { return collisionDetection_; }
  void setCollisionDetectionMode(CollisionDetectionMode2D mode);
  float drag() const { return drag_; }  ///< linear damping, per second
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);

  /// The Box2D body while this component lives in the running scene; null otherwise.
  b2Body* body() const { return rt_->body; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fields(Fields& f) override {
    f("bodyType", bodyType_)("mass", mass_)("gravityScale", gravityScale_)("drag", drag_)("angularDrag", angularDrag_)(
        "constraints", constraints_)("interpolation", interpolation_)("collisionDetectionMode", collisionDetection_);
  }

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  /// Engine-side state; not copied.
  struct Runtime {
    // Read by the walks over every body each step, so kept together at the front.
    b2Body* body = nullptr;
    bool nested = false;           // its object has a parent
    bool blended = false;          // the transform shows an interpolated pose
    bool moving = false;           // a move is being carried out in this step
    bool swept = false;            // swept in the step being taken
    bool extentsStale = true;      // its shapes changed since sweepSize was measured
    std::uint32_t writeStamp = 0;  // the write-back pass that last wrote its pose
    long long sweptUntilStep = 0;  // swept against the scenery until this step
    float sweepSize = 0;           // its shapes' narrowest extent, metres (in the body's frame)
    float sweepReach = 0;          // half their widest extent: how far a turn carries a corner
    Vec2 shownPosition;            // the pose last written into the transform (world)
    float shownAngle = 0;          // radians
    Vec2 restPosition;             // where it has stayed near since restTime began (radians below)
    float restAngle = 0;
    float restTime = 0;            // seconds it has stayed within the settle tolerance of that pose
    std::uint32_t settleMark = 0;  // scratch: the island walk that last reached it
    TransformWatch watch;
    // The rest.
    PhysicsWorld* world = nullptr;
    std::uint32_t index = ~0u;  // in the world's body list
    // Shapes attached to this body; room from small blocks, a spawn of hundreds of dolls makes thousands.
    std::vector<Collider2D*, blocks::Allocator<Collider2D*>> colliders;
    b2Joint* constraintJoint = nullptr;  // holds frozen position axes
    bool moveToPosition = false, moveToRotation = false;
    Vec2 moveTarget;
    float moveAngle = 0;  // radians
    Vec2 restoreVelocity;
    float restoreAngularVelocity = 0;
    Vec2 previousPosition;  // pose before the last step, for interpolation
    float previousAngle = 0;
    std::uint32_t effectorStamp = 0;
    int depth = 0;                  // scratch: hierarchy depth during write-back
    bool reportedUnusable = false;  // its motion once went non-finite or out of bounds
  };

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;
  CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
  Unshared<Runtime> rt_;
};

}  // namespace pz
