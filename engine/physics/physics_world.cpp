#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include <box2d/box2d.h>

#include "engine/core/assets.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/exact_world.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/usable.h"
#include "engine/physics/world_helpers.h"

namespace pz {

namespace {

constexpr float kSweptShare = 0.5f;     // of its own size: a body moving farther in one step is swept
constexpr long long kSweepLinger = 15;  // steps a fast body stays swept after it was last fast
constexpr int kMaxStepParts = 4;        // a step with a body thrown hard is cut in at most so many
// A body that for kSettleTime either stays within these of one pose or moves no faster than
// kSettleSpeed at its farthest corner has settled (see settleIslands).
constexpr float kSettleDistance = 0.02f;  // metres: under a pixel at 32 to the metre
constexpr float kSettleTurn = 0.035f;     // radians: 2 degrees
constexpr float kSettleSpeed = 0.05f;     // metres per second, Box2D 3's own sleep threshold
constexpr float kSettleTime = 0.5f;       // seconds, as Box2D's own time to sleep
constexpr long long kSettleEvery = 10;    // steps between looks for settled islands

}  // namespace

// ---- life ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : PhysicsWorld(engine, PhysicsSettings::load(engine.dataPath() / "physics.json", engine.log())) {}

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine), settings_(std::move(settings)), events_(settings_), world_(toB2(settings_.gravity)) {
  world_.SetContactListener(&events_);
  world_.SetContactFilter(&events_);
  world_.SetAllowSleeping(settings_.allowSleep);
  // Sweeping (Box2D's time-of-impact pass) is turned on per step, only while some body asks for
  // continuous detection: the pass also sweeps every awake body against the scenery, and in a pile
  // of thousands of bodies it costs several times the rest of the step.
  world_.SetContinuousPhysics(false);
  b2BodyDef anchor;
  anchorBody_ = world_.CreateBody(&anchor);
  movingBodies_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // The Box2D world frees every body, fixture and joint; components that outlive it (objects
  // that survive to the very end) must not touch their handles.
  for (Rigidbody2D* rb : bodies_) rb->rt_.value = {};
  for (Collider2D* c : colliders_) c->rt_.value = {};
  for (Joint2D* j : joints_) j->rt_.value = {};
  for (PointEffector2D* e : effectors_) e->rt_.value = {};
  world_.SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  PhysicsWorld* world = engine.get<PhysicsWorld>();
  if (!world) throw std::logic_error("no physics world is installed");
  return *world;
}

void PhysicsWorld::setGravity(Vec2 g) {
  if (!finite(g)) return;
  settings_.gravity = g;
  world_.SetGravity(toB2(g));
}

// A changed rule reaches contacts that already exist only through Refilter. The & 31 matches the
// masking done in the settings' own setLayersCollide.
void PhysicsWorld::setLayersCollide(int a, int b, bool on) {
  settings_.setLayersCollide(a, b, on);
  for (Collider2D* c : colliders_)
    if (c->rt_->layer == (a & 31) || c->rt_->layer == (b & 31))
      for (b2Fixture* f : c->rt_->fixtures) f->Refilter();
}

// ---- the step ----------------------------------------------------------------------------------

bool PhysicsWorld::sweepFastBodies(float dt) {
  // Box2D's time-of-impact pass, once on, sweeps every awake body against static and kinematic
  // shapes, which costs a settled pile of thousands several times the rest of the step; so it runs
  // only in steps where a body asks for continuous detection (those are also swept against other
  // moving bodies, as Box2D's bullets) or moves far for its size, and only the pairs of those
  // bodies take part in it (UnsweptPairs). Half its size a step is where a pile stops paying: at a
  // quarter, most of a tumbling pile was swept.
  bool any = false;
  fastestShare_ = 0;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    prefetchBodies(i);
    Rigidbody2D& rb = *bodies_[i];
    auto& rt = rb.rt_.value;
    const b2Body* body = rt.body;
    rt.swept = false;
    // A disabled body sits the step out: it neither cuts the step nor turns the pass on.
    if (!body->IsAwake() || !body->IsEnabled() || body->GetType() != b2_dynamicBody) continue;
    // A body that was fast stays swept a little while: the joints and contacts that stop it can
    // throw its parts about in the following steps, faster than their velocity before.
    const float share = travelShare(rb, dt);
    // A move lands on its target in one step and would not in parts (gravity acts on each part).
    if (!rt.moving) fastestShare_ = std::max(fastestShare_, share);
    if (share > kSweptShare) rt.sweptUntilStep = steps_ + kSweepLinger;
    rt.swept = steps_ < rt.sweptUntilStep;
    any = any || body->IsBullet() || rt.swept;
  }
  return any;
}

bool PhysicsWorld::sweptInStep(const b2Body& body) {
  const auto* rb = reinterpret_cast<const Rigidbody2D*>(const_cast<b2Body&>(body).GetUserData().pointer);
  return rb && rb->rt_->swept;
}

float PhysicsWorld::travelShare(Rigidbody2D& rb, float dt) {
  auto& rt = rb.rt_.value;
  const b2Body& body = *rt.body;
  const float travel = body.GetLinearVelocity().Length() * dt;
  if (travel <= b2_linearSlop) return 0;  // most bodies of a pile: no need to measure them
  measureExtents(rb);
  if (!(rt.sweepSize > 0)) return 0;
  const float reach = std::abs(body.GetAngularVelocity()) * dt * rt.sweepReach;
  return (travel + reach) / rt.sweepSize;
}

void PhysicsWorld::measureExtents(Rigidbody2D& rb) {
  auto& rt = rb.rt_.value;
  if (rt.extentsStale) {
    // Measured in the body's own frame, once per change of its shapes: the narrowest extent is
    // what a thin body can tunnel by, whichever way it is turned.
    rt.extentsStale = false;
    const b2Body& body = *rt.body;
    b2AABB box;
    bool first = true;
    const b2Transform identity(b2Vec2_zero, b2Rot(0));
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        b2AABB fb;
        f->GetShape()->ComputeAABB(&fb, identity, child);
        if (first) box = fb;
        else box.Combine(fb);
        first = false;
      }
    }
    const b2Vec2 extent = first ? b2Vec2_zero : box.upperBound - box.lowerBound;
    rt.sweepSize = std::min(extent.x, extent.y);
    rt.sweepReach = 0.5f * std::max(extent.x, extent.y);
  }
}

void PhysicsWorld::fixedStep(Engine& engine) {
  const float dt = engine.clock().fixedDeltaTime;
  if (!(dt > 0)) return;
  ProfileTimer timer;
  ++shapeEpoch_;  // the step moves bodies, and so do the moves before it
  movingBodies_.clear();
  syncFromScene();
  if (pendingExact_) putBackExact();
  startMoves(dt);
  applyEffectors();
  events_.clear();
  const bool sweep = sweepFastBodies(dt);
  world_.SetContinuousPhysics(sweep);
  events_.unswept().sweepOnly(sweep ? &sweptInStep : nullptr);
  // A step with something thrown hard is cut in parts, so the joints of a thrown doll hold it
  // together while its parts are swept into what they hit one after the other.
  const int parts = fastestShare_ > 1 ? std::min(kMaxStepParts, static_cast<int>(std::ceil(fastestShare_))) : 1;
  stepParts_ = parts;
  profile(Section::Sync, timer.lap());
  world_.SetAutoClearForces(parts == 1);  // a continuous force acts over the whole step
  noteJointGaps();
  for (int i = 0; i < parts; ++i) {
    world_.Step(dt / parts, settings_.velocityIterations, settings_.positionIterations);
    profileBox2D();
    events_.unswept().restore();                 // before the next part's collide can remove any of them
    if (i + 1 < parts) breakJoints(parts / dt);  // a joint overloaded in any part breaks
  }
  if (parts > 1) world_.ClearForces();
  ++shapeEpoch_;
  profile(Section::Step, timer.lap());
  ++steps_;
  breakTornJoints();
  keepMotionUsable(dt);
  finishMoves();
  breakJoints(parts / dt);
  writeBack(WriteMode::AfterStep, 1);
  if (steps_ % kSettleEvery == 0) settleIslands();
  profile(Section::WriteBack, timer.lap());
  deliverEvents();
  profile(Section::Events, timer.lap());
}

void PhysicsWorld::profile(Section s, double ms) {
  FrameProfile& p = engine_.profile();
  // The section handles are looked up once and kept. The enum value is the index into this list,
  // so both must change together.
  if (profileSections_.empty()) {
    // In the order of Section.
    for (const char* name : {"physics.sync", "physics.step", "physics.writeBack", "physics.events", "box2d.collide",
                             "box2d.solve", "box2d.solveTOI", "box2d.broadphase"})
      profileSections_.push_back(p.section(name));
  }
  p.add(profileSections_[static_cast<std::size_t>(s)], ms);
}

void PhysicsWorld::profileBox2D() {
  // Box2D times the time-of-impact pass only in a step that runs it and keeps the last figure
  // otherwise: a settled pile went on reporting the pass of the last step that swept something.
  const b2Profile& b = world_.GetProfile();
  profile(Section::Collide, b.collide);
  profile(Section::Solve, b.solve);
  if (world_.GetContinuousPhysics()) profile(Section::SolveTOI, b.solveTOI);
  profile(Section::Broadphase, b.broadphase);
}

void PhysicsWorld::animate(Engine& engine) {
  if (interpolatedBodies_ == 0) return;
  const Clock& clock = engine.clock();
  if (!(clock.fixedDeltaTime > 0)) return;
  // How far the frame lies past the last step, as a share of one step: time 1.05, fixed time 1.04
  // and a step of 0.02 give 0.5. The clamp keeps the blend from running past the simulated pose.
  const float alpha = std::clamp(static_cast<float>((clock.time - clock.fixedTime) / clock.fixedDeltaTime), 0.0f, 1.0f);
  writeBack(WriteMode::Blend, alpha);
}

// ---- bodies whose motion went unusable ---------------------------------------------------------

void PhysicsWorld::keepMotionUsable(float dt) {
  bool recovered = false;
  restingBodies_ = 0;
  const float floor = settings_.worldFloor.value_or(-kInfinity);
  // This walk also begins the write-back after the step: the bodies at the top of the hierarchy
  // are written here, while the walk has them at hand, except those carrying out a move, which
  // finishMoves may still put on their target (writeBack writes those, and the bodies below others).
  ++writeStamp_;
  auto writeTop = [](const Rigidbody2D& rb) {
    const auto& rt = rb.rt_.value;
    return !rt.nested && !rt.moving && rt.body->IsEnabled() && (rt.body->IsAwake() || rt.blended);
  };
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    prefetchBodies(i);
    Rigidbody2D& rb = *bodies_[i];
    auto& rt = rb.rt_.value;
    const b2Body* body = rt.body;
    if (!body->IsAwake()) {                 // a body at rest was checked when it went to sleep
      rt.restTime = 0;                      // and once woken, it settles anew
      if (writeTop(rb)) writeBodyPose(rb);  // its own pose once more after it was shown blended
      continue;
    }
    const b2Vec2 v = body->GetLinearVelocity();
    const Pose now{fromB2(body->GetPosition()), body->GetAngle()};
    if (!now.usable() || !std::isfinite(v.x + v.y + body->GetAngularVelocity())) {
      recover(rb);
      recovered = true;
      if (writeTop(rb)) writeBodyPose(rb);
      continue;
    }
    if (now.position.y < floor && body->GetType() == b2_dynamicBody) {
      leaveWorld(rb);
      continue;
    }
    // The walk that checks the motion also keeps each body's rest clock for settleIslands.
    const Vec2 d = now.position - rt.restPosition;
    const bool stayed =
        d.x * d.x + d.y * d.y <= kSettleDistance * kSettleDistance && std::abs(now.angle - rt.restAngle) <= kSettleTurn;
    if (!stayed) {
      rt.restPosition = now.position;
      rt.restAngle = now.angle;
    }
    // How slow it is matters only to a body that did not stay put, and a body faster than that
    // along its path is not slow whatever its turn: its shapes are measured only when it can be
    // (after a spawn every body is new and would be measured for nothing).
    auto slow = [&] {
      const float speed = v.Length();
      if (!(speed <= kSettleSpeed)) return false;
      measureExtents(rb);
      return speed + rt.sweepReach * std::abs(body->GetAngularVelocity()) <= kSettleSpeed;
    };
    if ((!stayed && !slow()) || rt.moving || !body->IsSleepingAllowed()) rt.restTime = 0;
    else if ((rt.restTime += dt) >= kSettleTime) ++restingBodies_;
    if (writeTop(rb)) writeBodyPose(rb);
  }
  // Box2D writes its solver state back to every body of an island, static ones too, so a fault in
  // a step also reaches the scenery the faulty body touched.
  if (recovered) restoreScenery();
}

void PhysicsWorld::leaveWorld(Rigidbody2D& rb) {
  // Past the end of the ground and out of sight, it would fall for as long as the game runs: a
  // step's work every frame for nothing, and a body that never rests. At the world's bounds it
  // would only be put back to fall again.
  GameObject& obj = rb.gameObject();
  if (obj.pendingRemoval()) return;
  engine_.log().info("Rigidbody2D on " + obj.name() + ": it fell out of the world; it is removed");
  rb.rt_->body->SetEnabled(false);  // out of the steps still to come in this frame
  engine_.scene().destroy(obj);
}

// ---- settled islands ---------------------------------------------------------------------------

void PhysicsWorld::settleIslands() {
  // Box2D puts an island to sleep once every body in it has moved slower than 1 cm/s for half a
  // second. A settled pile never gets there: a deep stack sinks a little each step and is pushed
  // back (its bodies creep by a few centimetres a second), a doll's hanging arm trembles against
  // its leg faster than that, and one such body keeps the whole pile it touches awake. What a
  // player sees as settled is a body that stays put or barely creeps, so an island whose bodies
  // have all, for half a second, stayed within a pixel and two degrees of one pose or moved slower
  // than 5 cm/s is put to sleep as a whole; touching it, moving it or a body landing on it wakes it
  // as Box2D wakes any sleeping island.
  if (restingBodies_ == 0 || !world_.GetAllowSleeping()) return;
  const std::uint32_t passStart = settleMark_;
  for (Rigidbody2D* rb : bodies_) {
    auto& rt = rb->rt_.value;
    if (rt.restTime < kSettleTime || rt.settleMark > passStart || !rt.body->IsAwake() || !rt.body->IsEnabled())
      continue;
    settleIsland(*rt.body, passStart);
  }
}

bool PhysicsWorld::settleIsland(b2Body& seed, std::uint32_t passStart) {
  // The island as Box2D builds it: bodies joined by touching contacts of solid shapes and by
  // joints, never through static bodies. The walk gives up at the first body that has not
  // settled, or that an earlier walk of this pass reached (that island did not settle).
  const std::uint32_t mark = ++settleMark_;
  auto runtime = [](b2Body& b) -> Rigidbody2D::Runtime* {
    auto* rb = reinterpret_cast<Rigidbody2D*>(b.GetUserData().pointer);
    return rb ? &rb->rt_.value : nullptr;
  };
  auto reach = [&](b2Body& other) {
    if (other.GetType() == b2_staticBody) return true;
    Rigidbody2D::Runtime* rt = runtime(other);
    if (!rt || rt->settleMark > passStart) return rt && rt->settleMark == mark;
    if (rt->restTime < kSettleTime) return false;
    rt->settleMark = mark;
    settleStack_.push_back(&other);
    return true;
  };
  settleStack_.clear();
  settleIsland_.clear();
  runtime(seed)->settleMark = mark;
  settleStack_.push_back(&seed);
  while (!settleStack_.empty()) {
    b2Body* b = settleStack_.back();
    settleStack_.pop_back();
    settleIsland_.push_back(b);
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
      const b2Contact& c = *e->contact;
      if (!c.IsTouching() || !c.IsEnabled() || c.GetFixtureA()->IsSensor() || c.GetFixtureB()->IsSensor()) continue;
      if (!reach(*e->other)) return false;
    }
    for (b2JointEdge* e = b->GetJointList(); e; e = e->next)
      if (e->other->IsEnabled() && !reach(*e->other)) return false;
  }
  for (b2Body* b : settleIsland_) {
    b->SetAwake(false);
    runtime(*b)->restTime = 0;
  }
  return true;
}

void PhysicsWorld::restoreScenery() {
  for (b2Body* body = world_.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_staticBody) continue;
    if (Pose{fromB2(body->GetPosition()), body->GetAngle()}.usable()) continue;
    // A static Rigidbody2D goes back to its last shown pose and a collider's own body to its
    // object's pose. The anchor body has neither user data nor fixtures and returns to the origin,
    // where it began.
    Pose pose;
    if (auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer)) {
      pose = {rb->rt_->shownPosition, rb->rt_->shownAngle};
    } else if (b2Fixture* f = body->GetFixtureList(); f && colliderOf(f)) {
      pose = worldPose(colliderOf(f)->transform());
    }
    if (!pose.usable()) pose = {};
    const bool enabled = body->IsEnabled();
    body->SetEnabled(false);  // drops the contacts that hold the failed step's impulses
    body->SetTransform(toB2(pose.position), pose.angle);
    body->SetEnabled(enabled);
  }
}

void PhysicsWorld::recover(Rigidbody2D& rb) {
  // Left alone, the body would carry the fault through its joints and contacts to every body it
  // touches, and its bounding box would pair with every shape in the world.
  auto& rt = rb.rt_.value;
  b2Body* body = rt.body;
  const Pose last{rt.shownPosition, rt.shownAngle};
  const bool putBack = last.usable();
  if (!rt.reportedUnusable) {
    // Told apart: a body that fell for minutes past the world's edge is no fault of the numbers.
    const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
    const bool finite = std::isfinite(p.x + p.y + body->GetAngle() + v.x + v.y + body->GetAngularVelocity());
    engine_.log().error("Rigidbody2D on " + rb.gameObject().name() + ": " +
                        (finite ? "it went out of the world's bounds; " : "its motion went non-finite; ") +
                        (putBack ? "it is put back at rest where it was last shown" : "it is removed"));
  }
  rt.reportedUnusable = true;
  // Joints and contacts keep the impulses of the failed step for the next one: make them anew.
  std::vector<Joint2D*> joints;
  for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
    if (Joint2D* j = jointOf(e->joint)) joints.push_back(j);
  for (Joint2D* j : joints) remakeJoint(*j);
  body->SetEnabled(false);  // drops its contacts and its place in the broad phase
  if (!putBack) {
    engine_.scene().destroy(rb.gameObject());
    return;
  }
  body->SetTransform(toB2(last.position), last.angle);
  body->SetLinearVelocity({0, 0});
  body->SetAngularVelocity(0);
  body->SetEnabled(rb.gameObject().activeInHierarchy() && rb.enabled());
  rt.previousPosition = last.position;
  rt.previousAngle = last.angle;
  rt.moving = rt.moveToPosition = rt.moveToRotation = false;
  if (rt.constraintJoint) updateConstraintJoint(rb);
}

// ---- events ------------------------------------------------------------------------------------

void PhysicsWorld::deliverEvents() {
  if (events_.records().empty()) return;
  // Copied out and cleared first, so that whatever a handler causes events_ to record does not
  // alter the list being walked.
  delivering_.assign(events_.records().begin(), events_.records().end());
  events_.clear();
  Scene& scene = engine_.scene();
  auto dispatch = [&](GameObject& obj, std::uint32_t hook, const std::function<void(Component&)>& fn) {
    if (!obj.pendingRemoval()) scene.forEachWithHook(obj, hook, fn);
  };
  for (const ContactRecord& rec : delivering_) {
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = side == 0 ? rec.a : rec.b;
      Collider2D* other = side == 0 ? rec.b : rec.a;
      GameObject& selfObj = self->gameObject();
      Rigidbody2D* selfBody = self->attachedRigidbody();
      // A collider on a child object also informs its body's object. When both are the same object
      // this stays null, so that its handlers are not called twice.
      GameObject* bodyObj = selfBody && &selfBody->gameObject() != &selfObj ? &selfBody->gameObject() : nullptr;
      if (rec.trigger) {
        const std::function<void(Component&)> fn = [other](Component& c) {
          if (!c.gameObject().pendingRemoval()) c.onTriggerEnter(*other);
        };
        dispatch(selfObj, kHookTrigger, fn);
        if (bodyObj) dispatch(*bodyObj, kHookTrigger, fn);
        continue;
      }
      Collision2D col;
      col.collider = other;
      col.otherCollider = self;
      col.rigidbody = other->attachedRigidbody();
      col.otherRigidbody = selfBody;
      col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
      col.relativeVelocity = side == 0 ? rec.velocityB - rec.velocityA : rec.velocityA - rec.velocityB;
      col.contactCount = rec.pointCount;
      for (int i = 0; i < rec.pointCount; ++i) {
        col.contacts[i] = rec.points[i];
        // The stored normal points from a to b. Seen from b that already leads from the other
        // collider to this one; seen from a it must be turned round.
        if (side == 0) col.contacts[i].normal = -rec.points[i].normal;
      }
      const std::function<void(Component&)> fn = [&col](Component& c) {
        if (!c.gameObject().pendingRemoval()) c.onCollisionEnter(col);
      };
      dispatch(selfObj, kHookCollision, fn);
      if (bodyObj) dispatch(*bodyObj, kHookCollision, fn);
    }
  }
  delivering_.clear();
}

}  // namespace pz
