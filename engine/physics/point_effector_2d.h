#pragma once
// PointEffector2D: inside the colliders on its own object (usually one trigger circle), pushes
// every dynamic body away from the object's position, or pulls it in with a negative
// forceMagnitude, on every physics step. Explosion templates carry one.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/unshared.h"

namespace pz {

class PhysicsWorld;

/// How the force falls off with the (scaled) distance d from the centre.
enum class EffectorForceMode2D { Constant = 0, InverseLinear = 1, InverseSquared = 2 };

class PointEffector2D : public ComponentOf<PointEffector2D> {
 public:
  PointEffector2D() = default;
  ~PointEffector2D() override;
  PointEffector2D(const PointEffector2D&) = default;

  float forceMagnitude = 0;  ///< newtons at distance 1; negative pulls towards the centre
  float forceVariation = 0;  ///< a random amount up to this is added each step
  float distanceScale = 1;   ///< distances are multiplied by this before the falloff
  EffectorForceMode2D forceMode = EffectorForceMode2D::InverseLinear;
  float drag = 0;                ///< linear drag on bodies inside, per second
  float angularDrag = 0;         ///< angular drag on bodies inside, per second
  bool useColliderMask = false;  ///< false: the layer collision matrix decides who is pushed
  int colliderMask = -1;         ///< layers pushed when useColliderMask is on

  /// The force for a body at distance d (metres) from the centre, before direction.
  float forceAt(float distance, float variation = 0) const;

  void onEnable() override;
  void onDisable() override;
  void fields(Fields& f) override {
    f("forceMagnitude", forceMagnitude)("forceVariation", forceVariation)("distanceScale", distanceScale)(
        "forceMode", forceMode)("drag", drag)("angularDrag", angularDrag)("useColliderMask", useColliderMask)(
        "colliderMask", colliderMask);
  }

 private:
  friend class PhysicsWorld;
  struct Runtime {
    PhysicsWorld* world = nullptr;
    std::uint32_t index = ~0u;
  };
  Unshared<Runtime> rt_;
};

}  // namespace pz
