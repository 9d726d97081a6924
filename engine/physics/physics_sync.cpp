#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/usable.h"
#include "engine/physics/world_helpers.h"

namespace pz {

namespace {

constexpr float kMaxSweep = 0.95f * b2_maxTranslation;  // metres per step
constexpr float kMaxTurn = 0.95f * b2_maxRotation;      // radians per step

/// A turn about z by the angle whose sine and cosine are given, without trigonometry.
Quat quatFromRot(float s, float c) {
  if (c >= 0) {
    const float w = std::sqrt((1 + c) * 0.5f);
    return {0, 0, s / (2 * w), w};
  }
  const float z = std::copysign(std::sqrt((1 - c) * 0.5f), s);
  return {0, 0, z, s / (2 * z)};
}

bool samePose(Vec2 a, float angleA, Vec2 b, float angleB) {
  const float tol = 1e-5f * (1 + std::max(std::abs(a.x), std::abs(a.y)));
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(wrapAngle(angleA - angleB)) <= 1e-5f;
}

}  // namespace

// ---- transform watching ------------------------------------------------------------------------

void PhysicsWorld::refreshAbove(TransformWatch& w, const Transform& t) {
  w.epoch = epoch_;
  w.above.clear();
  for (const GameObject* p = t.parent(); p; p = p->transform().parent())
    if (auto entry = bodyByObject_.find(p); entry != bodyByObject_.end()) w.above.emplace_back(entry->second);
}

bool PhysicsWorld::codeChanged(TransformWatch& w, const Transform& t) {
  if (t.changeCount() == w.seen) return false;
  w.seen = t.changeCount();
  return true;
}

// ---- bringing bodies up to date before the step -------------------------------------------------

void PhysicsWorld::syncBody(Rigidbody2D& rb) {
  auto& rt = rb.rt_.value;
  Transform& t = rb.transform();
  if (codeChanged(rt.watch, t)) {
    const bool nested = t.parent() != nullptr;  // may have been reparented
    if (nested || rt.nested) ++nestingVersion_;
    rt.nested = nested;
    if (rt.nested) refreshAbove(rt.watch, t);
    const Pose pose = worldPose(t);
    if (pose.usable() && !samePose(pose.position, pose.angle, rt.shownPosition, rt.shownAngle))
      teleport(rb, pose.position, pose.angle);
  }
  // Its colliders next, while the object is still in the cache; last first, because a rebuilt
  // collider goes to the back of the list.
  for (std::size_t i = rt.colliders.size(); i-- > 0;)
    if (i < rt.colliders.size()) syncCollider(*rt.colliders[i]);
  if (rt.moveToPosition || rt.moveToRotation) movingBodies_.push_back(&rb);
  if (rb.interpolation_ == RigidbodyInterpolation2D::Interpolate) {
    ++interpolatedBodies_;
    rt.previousPosition = fromB2(rt.body->GetPosition());
    rt.previousAngle = rt.body->GetAngle();
  }
}

void PhysicsWorld::syncCollider(Collider2D& c) {
  auto& rt = c.rt_.value;
  GameObject& obj = c.gameObject();
  if (obj.layer() != rt.layer) {
    rt.layer = obj.layer();
    for (b2Fixture* f : rt.fixtures) f->SetFilterData(layerFilter(rt.layer));
  }
  Transform& t = c.transform();
  if (!codeChanged(rt.watch, t)) return;
  Rigidbody2D* rb = nearestBody(obj);
  if (rb != rt.body) {  // reparented onto another body, or off one
    destroyFixtures(c, true);
    buildFixtures(c);
    return;
  }
  if (!rb && rt.ownBody) {
    const Pose pose = worldPose(t);
    if (pose.usable()) rt.ownBody->SetTransform(toB2(pose.position), pose.angle);
    ++shapeEpoch_;
  }
  const Affine2 m = rb ? toBodyFrame(rb->transform(), t) : toBodyFrame(t, t);
  if (!m.nearlyEquals(rt.toBody)) {
    destroyFixtures(c, false);
    buildFixtures(c);
  }
}

void PhysicsWorld::syncFromScene() {
  if (!pendingRebuilds_.empty()) carryOutRebuilds();
  // Walking every body and collider is most of what the engine adds to a Box2D step; it is
  // needed only when code changed the transform or layer of an object with a body or collider
  // (or a transform above one), or bodies want moves or blending. The sandbox's interface moves
  // something every frame, and with thousands of bodies the walk for it was a third of all the
  // engine added to the step.
  const std::uint64_t changes = engine_.scene().watchedChanges();
  if (changes != seenWatchedChanges_ || mustSync_ || interpolatedBodies_ > 0) {
    seenWatchedChanges_ = changes;
    mustSync_ = false;
    interpolatedBodies_ = 0;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      prefetchBodies(i);
      syncBody(*bodies_[i]);
    }
    // Colliders on bodies were seen with their body; the static ones remain.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
      if (!colliders_[i]->rt_->body) syncCollider(*colliders_[i]);
  }
  if (pendingJoints_) makePendingJoints();
}

void PhysicsWorld::startMoves(float dt) {
  const b2Vec2 gravity = world_.GetGravity();
  for (Rigidbody2D* rb : movingBodies_) {
    auto& rt = rb->rt_.value;
    b2Body* body = rt.body;
    if (body->GetType() == b2_staticBody) {
      const Vec2 p = rt.moveToPosition ? rt.moveTarget : fromB2(body->GetPosition());
      const float a = rt.moveToRotation ? rt.moveAngle : body->GetAngle();
      body->SetTransform(toB2(p), a);
      rt.moveToPosition = rt.moveToRotation = false;
      continue;
    }
    const bool dynamic = body->GetType() == b2_dynamicBody;
    // Box2D caps how far a body travels and turns in one step; a longer move jumps the excess
    // first and sweeps the rest, so it still lands on this step.
    b2Vec2 start = body->GetPosition();
    float startAngle = body->GetAngle();
    if (rt.moveToPosition) {
      const b2Vec2 delta = toB2(rt.moveTarget) - start;
      const float d = delta.Length();
      if (d > kMaxSweep) start = toB2(rt.moveTarget) - (kMaxSweep / d) * delta;
    }
    if (rt.moveToRotation && std::abs(rt.moveAngle - startAngle) > kMaxTurn)
      startAngle = rt.moveAngle - std::copysign(kMaxTurn, rt.moveAngle - startAngle);
    if (start != body->GetPosition() || startAngle != body->GetAngle()) body->SetTransform(start, startAngle);
    rt.restoreVelocity = fromB2(body->GetLinearVelocity());
    rt.restoreAngularVelocity = body->GetAngularVelocity();
    if (rt.moveToPosition) {
      // The velocity that lands the body on the target after this step's gravity and damping.
      b2Vec2 v = (1 / dt) * (toB2(rt.moveTarget) - body->GetPosition());
      if (dynamic) v = (1 + dt * body->GetLinearDamping()) * v - dt * body->GetGravityScale() * gravity;
      if (hasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
      if (hasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
      body->SetLinearVelocity(v);
    }
    if (rt.moveToRotation && !hasFlag(rb->constraints_, RigidbodyConstraints2D::FreezeRotation)) {
      float w = (rt.moveAngle - body->GetAngle()) / dt;
      if (dynamic) w *= 1 + dt * body->GetAngularDamping();
      body->SetAngularVelocity(w);
    }
    body->SetAwake(true);
    rt.moving = true;
  }
}

void PhysicsWorld::finishMoves() {
  for (Rigidbody2D* rb : movingBodies_) {
    auto& rt = rb->rt_.value;
    if (!rt.moving) continue;
    b2Body* body = rt.body;
    if (rt.moveToPosition) body->SetLinearVelocity(toB2(rt.restoreVelocity));
    if (rt.moveToRotation) body->SetAngularVelocity(rt.restoreAngularVelocity);
    // A kinematic body is not stopped by contacts; only Box2D's speed limits can leave it short.
    if (body->GetType() == b2_kinematicBody) {
      const b2Vec2 p = rt.moveToPosition ? toB2(rt.moveTarget) : body->GetPosition();
      const float a = rt.moveToRotation ? rt.moveAngle : body->GetAngle();
      if (b2DistanceSquared(p, body->GetPosition()) > 1e-10f || std::abs(a - body->GetAngle()) > 1e-6f)
        body->SetTransform(p, a);
    }
    rt.moving = rt.moveToPosition = rt.moveToRotation = false;
  }
  // movingBodies_ is kept for the write-back that follows.
}

// ---- writing poses back after the step -----------------------------------------------------------

void PhysicsWorld::writePose(Rigidbody2D& rb, Vec2 position, float angle, const b2Rot* rot, TurnedBack* turned) {
  auto& rt = rb.rt_.value;
  Transform& t = rb.transform();
  const bool nested = t.parent() != nullptr;
  // The world rotation as the transform works it out, without its world matrix: the pose set
  // below drops that matrix again at once.
  const Quat current = nested ? t.parent()->transform().rotation() * t.localRotation() : t.localRotation();
  Quat q;
  if (current.x == 0 && current.y == 0) {
    if (rot) q = quatFromRot(rot->s, rot->c);
    else q = {0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
  } else {
    // Turned about x or y as well (drawn mirrored): keep that, turn about z by the change.
    q = (Quat::aroundZ((angle - rt.shownAngle) * kRadToDeg) * current).normalized();
  }
  const float z = nested ? t.position().z : t.localPosition().z;
  if (nested && turned) {
    // Kept only from one write to the next of a child of the same parent: any other write in
    // between takes the place, so nothing that could move the parent comes between two uses.
    const Transform& parent = t.parent()->transform();
    if (turned->parent != &parent) {
      turned->inverse = parent.localToWorld().inverse();
      turned->parent = &parent;
    }
    t.setPoseFromPhysics({position.x, position.y, z}, q, turned->inverse);
  } else {
    if (turned) turned->parent = nullptr;  // a write at the top may move any parent
    t.setPoseFromPhysics({position.x, position.y, z}, q);
  }
  rt.writeStamp = writeStamp_;
  rt.shownPosition = position;
  rt.shownAngle = angle;
}

void PhysicsWorld::sortNested() {
  // Kept from one write-back to the next while no body comes, goes or is moved by code: sorting a
  // few thousand doll parts by depth every step was a good part of writing them back.
  nestedVersion_ = nestingVersion_;
  nestedEpoch_ = epoch_;
  nested_.clear();
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->rt_->nested) continue;
    int depth = 0;
    for (const GameObject* p = rb->transform().parent(); p; p = p->transform().parent()) ++depth;
    rb->rt_->depth = depth;
    nested_.push_back(rb);
  }
  std::stable_sort(nested_.begin(), nested_.end(),
                   [](Rigidbody2D* x, Rigidbody2D* y) { return x->rt_->depth < y->rt_->depth; });
}

void PhysicsWorld::writeBodyPose(Rigidbody2D& rb, TurnedBack* turned) {
  const b2Body& body = *rb.rt_->body;
  const b2Transform& xf = body.GetTransform();
  writePose(rb, fromB2(xf.p), body.GetAngle(), &xf.q, turned);
  rb.rt_->blended = false;
}

void PhysicsWorld::writeBack(WriteMode mode, float alpha) {
  const bool blend = mode == WriteMode::Blend;
  // After a step, keepMotionUsable began this pass and wrote the bodies at the top that were not
  // carrying out a move; the moved ones are written here, after finishMoves.
  if (blend) ++writeStamp_;
  auto blendedPose = [&](Rigidbody2D& rb, Vec2& p, float& a) {
    auto& rt = rb.rt_.value;
    const Vec2 now = fromB2(rt.body->GetPosition());
    p = rt.previousPosition + (now - rt.previousPosition) * alpha;
    a = rt.previousAngle + (rt.body->GetAngle() - rt.previousAngle) * alpha;
  };
  auto moved = [](Rigidbody2D& rb) {
    auto& rt = rb.rt_.value;
    return rt.previousPosition != fromB2(rt.body->GetPosition()) || rt.previousAngle != rt.body->GetAngle();
  };
  if (!blend) {
    for (Rigidbody2D* rb : movingBodies_) {
      const auto& rt = rb->rt_.value;
      if (rt.nested || (!rt.body->IsAwake() && !rt.blended) || !rt.body->IsEnabled()) continue;
      writeBodyPose(*rb);
    }
    movingBodies_.clear();
  }
  for (std::size_t i = 0; blend && i < bodies_.size(); ++i) {
    prefetchBodies(i);
    Rigidbody2D* rb = bodies_[i];
    auto& rt = rb->rt_.value;
    b2Body* body = rt.body;
    if (rt.nested) continue;  // below, parents first
    if (rb->interpolation_ != RigidbodyInterpolation2D::Interpolate || !body->IsEnabled()) continue;
    if (rb->transform().changeCount() != rt.watch.seen || !moved(*rb)) continue;  // code moved it, or at rest
    Vec2 p;
    float a;
    blendedPose(*rb, p, a);
    writePose(*rb, p, a, nullptr);
    rt.blended = true;
  }
  // Bodies below other objects, parents first: a write-back above moves everything below it, so
  // those below are written again to keep their own simulated pose.
  // A body's depth changes only when code reparents it or an object above it, which counts as a
  // change of its transform: the sync before the step sees it and bumps nestingVersion_. A blend
  // before that sync leaves such a body (and all below it) alone, so the old order serves. Other
  // changes by code (the sandbox's own interface moves something every frame) keep the order.
  if (nestedVersion_ != nestingVersion_ || nestedEpoch_ != epoch_) sortNested();
  TurnedBack turned;
  for (std::size_t i = 0; i < nested_.size(); ++i) {
    prefetchBodies(nested_, i);
    Rigidbody2D* rb = nested_[i];
    auto& rt = rb->rt_.value;
    b2Body* body = rt.body;
    Transform& t = rb->transform();
    if (!body->IsEnabled()) continue;
    if (blend && t.changeCount() != rt.watch.seen) continue;  // code moved it: left for the next step
    if (rt.watch.epoch != epoch_) refreshAbove(rt.watch, t);
    bool movedAbove = false;
    for (const Rigidbody2D* above : rt.watch.above)
      if (above->rt_->writeStamp == writeStamp_) movedAbove = true;
    const bool interpolated = rb->interpolation_ == RigidbodyInterpolation2D::Interpolate;
    const bool own = blend ? interpolated && moved(*rb) : body->IsAwake() || rt.blended;
    if (!own && !movedAbove) continue;
    if (blend && interpolated) {
      Vec2 p;
      float a;
      blendedPose(*rb, p, a);
      writePose(*rb, p, a, nullptr, &turned);
      rt.blended = true;
    } else {
      writeBodyPose(*rb, &turned);
    }
  }
}

}  // namespace pz
