#pragma once
// FixedJoint2D: holds two bodies (or a body and the world) in their relative pose: a Box2D weld
// joint. With a frequency above zero the hold is springy.

#include "engine/physics/joint_2d.h"

namespace pz {

class FixedJoint2D : public JointOf<FixedJoint2D> {
 public:
  /// What a weld is made with: addComponent<FixedJoint2D>({.joint = {.connectedBody = &body}}).
  struct Def {
    JointDef2D joint;
    float frequency = 0;
    float dampingRatio = 0;
  };
  FixedJoint2D() = default;
  explicit FixedJoint2D(const Def& def) : frequency(def.frequency), dampingRatio(def.dampingRatio) {
    takeDef(def.joint);
  }

  float frequency = 0;     ///< spring frequency in hertz; 0 is rigid
  float dampingRatio = 0;  ///< 0 (none) to 1 (critical), for a springy hold

  void fields(Fields& f) override {
    Joint2D::fields(f);
    f("frequency", frequency)("dampingRatio", dampingRatio);
  }
  b2Joint* create(b2World& world, b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB) override;
  std::array<float, 5> impulsesOf(const b2Joint& joint) const override;
  void setImpulses(b2Joint& joint, const std::array<float, 5>& impulses) const override;
};

}  // namespace pz
