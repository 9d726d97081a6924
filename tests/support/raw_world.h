#pragma once
// A plain Box2D world copied body by body from the engine's, then stepped with Box2D's own calls
// only: the raw side of the physics pair. Copied before the first step, in creation order, it
// starts as the same world, so two honest steppers end on the same world hash (worldHash).

#include <box2d/box2d.h>

#include "engine/physics/box2d_hidden.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/unswept_pairs.h"
#include "engine/physics/world_hash.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pz::test {

class RawWorld {
 public:
  /// Copies the engine world's settings, bodies and fixtures (joints are not copied: the pair has
  /// none), with what Box2D carries between steps (how long each body has been still, the last
  /// step rate), and filters contacts by the engine's layer table as the engine's filter does.
  explicit RawWorld(const PhysicsWorld& engine) : world_(std::make_unique<b2World>(engine.box2d().GetGravity())) {
    const b2World& source = engine.box2d();
    filter_.collides = engine.settings().collides;
    world_->SetContactFilter(&filter_);
    world_->SetAllowSleeping(source.GetAllowSleeping());
    world_->SetWarmStarting(source.GetWarmStarting());
    world_->SetContinuousPhysics(source.GetContinuousPhysics());
    world_->SetSubStepping(source.GetSubStepping());
    world_->SetAutoClearForces(source.GetAutoClearForces());
    world_->SetContactListener(&listener_);
    // Box2D lists the newest first: copy oldest first so both lists, trees and pairs line up.
    std::vector<const b2Body*> bodies;
    for (const b2Body* b = source.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) copyBody(**it);
    box2d_hidden::lastStepRate(*world_) = box2d_hidden::lastStepRate(const_cast<b2World&>(source));
  }

  b2World& world() { return *world_; }

  /// Takes the engine's choices for the step it has just taken, so this world takes it alike:
  /// the continuous switch, which bodies are bullets and which are swept (their pairs stay in the
  /// time-of-impact pass, the rest leave it, as UnsweptPairs does for the engine), and how many
  /// parts the step was cut in. Both body lists are in the same order.
  void mirrorStep(const PhysicsWorld& engine) {
    const b2World& theirWorld = engine.box2d();
    const bool sweep = theirWorld.GetContinuousPhysics();
    world_->SetContinuousPhysics(sweep);
    listener_.unswept.sweepOnly(sweep ? &markedSwept : nullptr);
    parts_ = engine.lastStepParts();
    b2Body* mine = world_->GetBodyList();
    for (const b2Body* theirs = theirWorld.GetBodyList(); theirs && mine;
         theirs = theirs->GetNext(), mine = mine->GetNext()) {
      if (mine->IsBullet() != theirs->IsBullet()) mine->SetBullet(theirs->IsBullet());
      mine->GetUserData().pointer = PhysicsWorld::sweptInStep(*theirs) ? 1 : 0;
    }
  }

  /// After step: puts to sleep the bodies the engine put to sleep after its own step (the islands
  /// it found settled; see PhysicsWorld::settleIslands). Box2D's own sleeping happens alike in both.
  void mirrorSleep(const PhysicsWorld& engine) {
    b2Body* mine = world_->GetBodyList();
    for (const b2Body* theirs = engine.box2d().GetBodyList(); theirs && mine;
         theirs = theirs->GetNext(), mine = mine->GetNext())
      if (!theirs->IsAwake() && mine->IsAwake()) mine->SetAwake(false);
  }

  /// One fixed step of dt, in as many parts as mirrorStep took.
  void step(float dt, int velocityIterations, int positionIterations) {
    world_->SetAutoClearForces(parts_ == 1);
    for (int i = 0; i < parts_; ++i) {
      world_->Step(dt / static_cast<float>(parts_), velocityIterations, positionIterations);
      listener_.unswept.restore();
    }
    if (parts_ > 1) world_->ClearForces();
  }

 private:
  void copyBody(const b2Body& src) {
    b2BodyDef def;
    def.type = src.GetType();
    def.position = src.GetPosition();
    def.angle = src.GetAngle();
    def.linearVelocity = src.GetLinearVelocity();
    def.angularVelocity = src.GetAngularVelocity();
    def.linearDamping = src.GetLinearDamping();
    def.angularDamping = src.GetAngularDamping();
    def.allowSleep = src.IsSleepingAllowed();
    def.awake = src.IsAwake();
    def.fixedRotation = src.IsFixedRotation();
    def.bullet = src.IsBullet();
    def.enabled = src.IsEnabled();
    def.gravityScale = src.GetGravityScale();
    b2Body* body = world_->CreateBody(&def);
    // How long it has been still decides when it falls asleep, so it comes along too.
    box2d_hidden::stillTime(*body) = box2d_hidden::stillTime(const_cast<b2Body&>(src));
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = src.GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
      const b2Fixture& f = **it;
      b2FixtureDef fd;
      fd.shape = f.GetShape();
      fd.friction = f.GetFriction();
      fd.restitution = f.GetRestitution();
      fd.restitutionThreshold = f.GetRestitutionThreshold();
      fd.density = f.GetDensity();
      fd.isSensor = f.IsSensor();
      fd.filter = f.GetFilterData();
      body->CreateFixture(&fd);
    }
    if (def.type == b2_dynamicBody) {
      b2MassData md;
      src.GetMassData(&md);
      body->SetMassData(&md);
    }
  }

  static bool markedSwept(const b2Body& b) { return const_cast<b2Body&>(b).GetUserData().pointer != 0; }

  /// The engine's world has a listener too, so Box2D reports every solved contact in both.
  struct Listener final : b2ContactListener {
    UnsweptPairs unswept;
    void PostSolve(b2Contact* c, const b2ContactImpulse*) override { unswept.solved(*c); }
  };

  /// The engine's layer rule, read from the fixtures' filter data as ContactEvents reads it
  /// (group index layer + 1; 0 for the world's own helper shapes, which touch everything).
  struct Filter final : b2ContactFilter {
    std::array<std::uint32_t, 32> collides{};
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      const int la = a->GetFilterData().groupIndex, lb = b->GetFilterData().groupIndex;
      if (la <= 0 || lb <= 0) return true;
      return (collides[(la - 1) & 31] >> ((lb - 1) & 31)) & 1u;
    }
  };

  Listener listener_;  // before world_: the world holds pointers to both
  Filter filter_;
  int parts_ = 1;
  std::unique_ptr<b2World> world_;
};

}  // namespace pz::test
