#include <cstdio>

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/usable.h"
#include "engine/physics/world_helpers.h"

namespace pz {

// ---- joints ------------------------------------------------------------------------------------

void PhysicsWorld::addJoint(Joint2D& j) {
  auto& rt = j.rt_.value;
  if (rt.world) return;
  rt.world = this;
  rt.index = static_cast<std::uint32_t>(joints_.size());
  joints_.push_back(&j);
  rt.askedOrder = ++jointOrder_;
  rt.pending = true;
  pendingJoints_ = true;
}

void PhysicsWorld::removeJoint(Joint2D& j) {
  auto& rt = j.rt_.value;
  if (!rt.world) return;
  if (rt.joint) world_.DestroyJoint(rt.joint);
  swapRemove(joints_, j, rt.index, [](Joint2D& x) -> std::uint32_t& { return x.rt_->index; });
  rt = {};
}

void PhysicsWorld::remakeJoint(Joint2D& j) {
  auto& rt = j.rt_.value;
  if (!rt.world) return;
  if (rt.joint) {
    world_.DestroyJoint(rt.joint);
    rt.joint = nullptr;
  }
  rt.pending = true;
  rt.askedOrder = ++jointOrder_;
  rt.reportedProblem = false;
  pendingJoints_ = true;
}

void PhysicsWorld::makePendingJoints() {
  pendingJoints_ = false;
  // In the order they were asked for, which removals (swapping the list's last joint into the
  // hole) do not keep: Box2D's solver order, and so a replayed or reloaded world, depends on it.
  std::vector<Joint2D*> pending;
  for (Joint2D* j : joints_)
    if (j->rt_->pending) pending.push_back(j);
  std::sort(pending.begin(), pending.end(),
            [](const Joint2D* a, const Joint2D* b) { return a->rt_->askedOrder < b->rt_->askedOrder; });
  for (Joint2D* j : pending) tryMakeJoint(*j);
}

bool PhysicsWorld::tryMakeJoint(Joint2D& j) {
  auto& rt = j.rt_.value;
  GameObject& obj = j.gameObject();
  auto report = [&](const std::string& what) {
    if (!rt.reportedProblem) j.authoringFault(what);
    rt.reportedProblem = true;
  };
  // A joint destroyed in this frame goes at its end: made now, it would hold its body for a step
  // (a world file's load replaces a template's joints so, and one of those holds to the world).
  if (j.pendingRemoval() || obj.pendingRemoval()) return false;
  const auto entry = bodyByObject_.find(&obj);
  if (entry == bodyByObject_.end()) return false;  // waits for its object's Rigidbody2D
  Rigidbody2D& own = *entry->second;
  Rigidbody2D* other = j.connectedBody_.get();
  if (other && !other->rt_->world) {
    if (!other->isLive()) {
      report("the connected body is not in the running scene");
      rt.pending = false;
    }
    return false;  // the connected body has not entered the scene yet
  }
  if (other == &own) {
    report("a joint cannot connect a body to itself");
    rt.pending = false;
    return false;
  }
  b2Body* a = own.rt_->body;
  b2Body* b = other ? other->rt_->body : anchorBody_;
  b2Vec2 anchorA = toB2(toBodyFrame(own.transform(), own.transform()).apply(j.anchor_));
  b2Vec2 anchorB;
  if (rt.restore) {
    anchorA = toB2(rt.restore->anchor);
    anchorB = toB2(rt.restore->connectedAnchor);
  } else if (j.autoConfigure_) {
    const b2Vec2 worldAnchor = a->GetWorldPoint(anchorA);
    anchorB = b->GetLocalPoint(worldAnchor);
    j.connectedAnchor_ = other ? toBodyFrame(other->transform(), other->transform()).inverse().apply(fromB2(anchorB))
                               : fromB2(worldAnchor);
  } else {
    anchorB = other ? toB2(toBodyFrame(other->transform(), other->transform()).apply(j.connectedAnchor_))
                    : toB2(j.connectedAnchor_);
  }
  if (!physics::usable(fromB2(anchorA), physics::kMaxCoordinate) ||
      !physics::usable(fromB2(anchorB), physics::kMaxCoordinate)) {
    report("its anchors are not finite or lie too far out");
    rt.pending = false;
    return false;
  }
  b2Joint* joint = j.create(world_, a, b, anchorA, anchorB);
  ++jointsMade_;
  joint->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(&j);
  rt.joint = joint;
  rt.pending = false;
  rt.madeOrder = ++jointOrder_;
  rt.madeAnchor = fromB2(anchorA);
  rt.madeConnectedAnchor = fromB2(anchorB);
  if (rt.restore) j.setImpulses(*joint, rt.restore->impulses);
  rt.restore.reset();
  return true;
}

void PhysicsWorld::destroyJointsOf(Rigidbody2D& rb) {
  auto& rt = rb.rt_.value;
  for (b2JointEdge* edge = rt.body->GetJointList(); edge;) {
    b2Joint* joint = edge->joint;
    edge = edge->next;
    if (Joint2D* comp = jointOf(joint)) {
      comp->rt_->joint = nullptr;
      comp->rt_->pending = false;
      world_.DestroyJoint(joint);
      // A joint goes with either of its bodies.
      if (!comp->gameObject().pendingRemoval()) engine_.scene().destroy(*comp);
    } else if (joint == rt.constraintJoint) {
      world_.DestroyJoint(joint);
      rt.constraintJoint = nullptr;
    }
  }
}

void PhysicsWorld::breakJoints(float invDt) {
  for (Joint2D* j : joints_) {
    auto& rt = j->rt_.value;
    if (!rt.joint || (std::isinf(j->breakForce_) && std::isinf(j->breakTorque_))) continue;
    const float force = rt.joint->GetReactionForce(invDt).Length();
    const float torque = std::abs(rt.joint->GetReactionTorque(invDt));
    if (force <= j->breakForce_ && torque <= j->breakTorque_) continue;
    world_.DestroyJoint(rt.joint);
    rt.joint = nullptr;
    rt.pending = false;
    engine_.scene().destroy(*j);
  }
}

namespace {
/// How far a step may pull a joint's anchors apart. Box2D holds a sound joint to millimetres
/// and moves a body at most 2 m a step; half a metre opened within one step is its solver failing.
constexpr float kMaxStepTear = 0.5f;

/// A joint whose anchor lies further than this many times a body's own size from its centre is a
/// long lever on that body.
constexpr float kLongLever = 4;

float gapOf(const b2Joint& joint) { return (joint.GetAnchorA() - joint.GetAnchorB()).Length(); }

/// Half the diagonal of the box around the body's shapes.
float sizeOf(const b2Body& body) {
  b2AABB box;
  bool any = false;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      box =
          any ? b2AABB{b2Min(box.lowerBound, f->GetAABB(i).lowerBound), b2Max(box.upperBound, f->GetAABB(i).upperBound)}
              : f->GetAABB(i);
      any = true;
    }
  }
  return any ? 0.5f * (box.upperBound - box.lowerBound).Length() : 0;
}

bool isLongLever(b2Joint& joint) {
  const b2Body& a = *joint.GetBodyA();
  const b2Body& b = *joint.GetBodyB();
  const auto longOn = [](const b2Body& body, b2Vec2 anchor) {
    return body.GetType() == b2_dynamicBody && (anchor - body.GetWorldCenter()).Length() > kLongLever * sizeOf(body);
  };
  return longOn(a, joint.GetAnchorA()) || longOn(b, joint.GetAnchorB());
}
}  // namespace

void PhysicsWorld::noteJointGaps() {
  for (Joint2D* j : joints_)
    if (b2Joint* joint = j->rt_->joint) j->rt_->gapBeforeStep = gapOf(*joint);
}

void PhysicsWorld::breakTornJoints() {
  // A join between bodies far apart is a long lever on a light body. When the pair then hits
  // something, Box2D's position solver, which corrects a joint without bound, can fling the
  // bodies metres within one step; its velocity solver then feeds on the wreck, step after step,
  // until the motion overflows. Such a joint torn open within one step breaks, as an overloaded
  // one does, before the wreck grows. Short joints (a doll's own) are left to close again: a
  // grown doll can open them for a step as its parts push apart.
  std::vector<std::pair<Joint2D*, float>> torn;
  for (Joint2D* j : joints_) {
    b2Joint* joint = j->rt_->joint;
    if (!joint) continue;
    const float gap = gapOf(*joint);
    if (gap - j->rt_->gapBeforeStep > kMaxStepTear && isLongLever(*joint)) torn.emplace_back(j, gap);
  }
  for (auto [j, gap] : torn) {
    auto& rt = j->rt_.value;
    char apart[64];
    std::snprintf(apart, sizeof apart, "%.2f m apart (from %.2f m)", gap, rt.gapBeforeStep);
    engine_.log().info(std::string(j->kindName()) + " on " + j->gameObject().name() + ": torn " + apart +
                       " within one step; it breaks");
    world_.DestroyJoint(rt.joint);
    rt.joint = nullptr;
    rt.pending = false;
    engine_.scene().destroy(*j);
  }
}

// ---- effectors ---------------------------------------------------------------------------------

void PhysicsWorld::addEffector(PointEffector2D& e) {
  if (e.rt_->world) return;
  e.rt_->world = this;
  e.rt_->index = static_cast<std::uint32_t>(effectors_.size());
  effectors_.push_back(&e);
}

void PhysicsWorld::removeEffector(PointEffector2D& e) {
  if (!e.rt_->world) return;
  swapRemove(effectors_, e, e.rt_->index, [](PointEffector2D& x) -> std::uint32_t& { return x.rt_->index; });
  e.rt_.value = {};
}

void PhysicsWorld::applyEffectors() {
  struct Overlaps final : b2QueryCallback {
    PhysicsWorld* world;
    const PointEffector2D* effector;
    b2Fixture* area;
    Vec2 centre;
    int layer;
    std::uint32_t stamp;
    float variation;
    bool ReportFixture(b2Fixture* other) override {
      b2Body* body = other->GetBody();
      if (body == area->GetBody() || body->GetType() != b2_dynamicBody || other->IsSensor()) return true;
      auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
      Collider2D* c = colliderOf(other);
      if (!rb || !c || rb->rt_->effectorStamp == stamp) return true;
      const bool layerOk = effector->useColliderMask
                               ? ((static_cast<std::uint32_t>(effector->colliderMask) >> c->layer()) & 1u)
                               : world->settings_.layersCollide(layer, c->layer());
      if (!layerOk) return true;
      if (!b2TestOverlap(area->GetShape(), 0, other->GetShape(), 0, area->GetBody()->GetTransform(),
                         body->GetTransform()))
        return true;
      rb->rt_->effectorStamp = stamp;
      const Vec2 toBody = fromB2(body->GetWorldCenter()) - centre;
      const float distance = toBody.length();
      const float push = physics::capped(effector->forceAt(distance, variation), physics::kMaxForce);
      if (distance > 1e-6f && std::isfinite(push)) body->ApplyForceToCenter(toB2(toBody * (push / distance)), true);
      if (effector->drag > 0)
        body->ApplyForceToCenter(-effector->drag * body->GetMass() * body->GetLinearVelocity(), true);
      if (effector->angularDrag > 0)
        body->ApplyTorque(-effector->angularDrag * body->GetInertia() * body->GetAngularVelocity(), true);
      return true;
    }
  };
  for (PointEffector2D* e : effectors_) {
    if (!e->enabled()) continue;
    GameObject& obj = e->gameObject();
    Overlaps query;
    query.world = this;
    query.effector = e;
    query.centre = obj.transform().position().xy();
    query.layer = obj.layer();
    query.stamp = ++effectorStamp_;
    query.variation = e->forceVariation > 0 ? engine_.random().range(0.0f, e->forceVariation) : 0.0f;
    for (const auto& comp : obj.components()) {
      auto* c = detail::asKind<Collider2D>(comp.get());
      if (!c) continue;
      for (b2Fixture* f : c->rt_->fixtures) {
        query.area = f;
        world_.QueryAABB(&query, f->GetAABB(0));
      }
    }
  }
}

}  // namespace pz
