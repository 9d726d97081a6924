#include "engine/physics/point_effector_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace pz {

namespace {
// Below this scaled distance the falloff stops growing, so a body at the very centre is not
// thrown to infinity.
constexpr float kMinFalloffDistance = 0.1f;
}  // namespace

PointEffector2D::~PointEffector2D() {
  if (rt_->world) rt_->world->removeEffector(*this);
}

void PointEffector2D::onEnable() {
  if (PhysicsWorld* world = engine().get<PhysicsWorld>()) world->addEffector(*this);
}

void PointEffector2D::onDisable() {
  if (rt_->world) rt_->world->removeEffector(*this);
}

float PointEffector2D::forceAt(float distance, float variation) const {
  const float magnitude = forceMagnitude + variation;
  const float d = std::max(std::abs(distance * distanceScale), kMinFalloffDistance);
  switch (forceMode) {
    case EffectorForceMode2D::Constant: return magnitude;
    case EffectorForceMode2D::InverseSquared: return magnitude / (d * d);
    default: return magnitude / d;
  }
}

}  // namespace pz
