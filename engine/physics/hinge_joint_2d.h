#pragma once
// HingeJoint2D: lets two bodies turn about a shared point: a Box2D revolute joint, with optional
// angle limits and motor. The joint angle is this body's angle minus the connected body's (or the
// world's), relative to the angle between them when the joint was made; a positive motor speed
// turns this body counter-clockwise.

#include "engine/physics/joint_2d.h"

namespace pz {

/// Angle limits in degrees.
struct JointAngleLimits2D {
  float min = 0;
  float max = 359;
  void fields(Fields& f) { f("min", min)("max", max); }
};

/// Motor speed in degrees per second, reached with at most maxMotorTorque newton-metres.
struct JointMotor2D {
  float motorSpeed = 0;
  float maxMotorTorque = 10000;
  void fields(Fields& f) { f("motorSpeed", motorSpeed)("maxMotorTorque", maxMotorTorque); }
};

class HingeJoint2D : public JointOf<HingeJoint2D> {
 public:
  /// What a hinge is made with: addComponent<HingeJoint2D>({.joint = {.connectedBody = &body}}).
  struct Def {
    JointDef2D joint;
    bool useLimits = false;
    JointAngleLimits2D limits;
    bool useMotor = false;
    JointMotor2D motor;
  };
  HingeJoint2D() = default;
  explicit HingeJoint2D(const Def& def)
      : useLimits_(def.useLimits), limits_(def.limits), useMotor_(def.useMotor), motor_(def.motor) {
    takeDef(def.joint);
  }

  bool useLimits() const { return useLimits_; }
  JointAngleLimits2D limits() const { return limits_; }
  void setLimits(bool on, JointAngleLimits2D limits);
  bool useMotor() const { return useMotor_; }
  JointMotor2D motor() const { return motor_; }
  void setMotor(bool on, JointMotor2D motor);
  /// The current joint angle in degrees (0 when the joint is not made).
  float jointAngle() const;

  void fields(Fields& f) override {
    Joint2D::fields(f);
    f("useLimits", useLimits_)("limits", limits_)("useMotor", useMotor_)("motor", motor_);
  }
  b2Joint* create(b2World& world, b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB) override;
  std::array<float, 5> impulsesOf(const b2Joint& joint) const override;
  void setImpulses(b2Joint& joint, const std::array<float, 5>& impulses) const override;

 private:
  bool useLimits_ = false;
  JointAngleLimits2D limits_;
  bool useMotor_ = false;
  JointMotor2D motor_;
};

}  // namespace pz
