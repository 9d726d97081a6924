#pragma once
// A plain Box2D world copied body by body from the engine's, then stepped with Box2D's own calls
// only: the raw side of the physics pair. Copied before the first step, in creation order, it
// starts as the same world, so two honest steppers end on the same world hash (worldHash).

#include <box2d/box2d.h>

#include "engine/physics/world_hash.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pz::test {

class RawWorld {
 public:
  /// Copies source's settings, bodies and fixtures (joints are not copied: the pair has none).
  explicit RawWorld(const b2World& source) : world_(std::make_unique<b2World>(source.GetGravity())) {
    world_->SetAllowSleeping(source.GetAllowSleeping());
    world_->SetWarmStarting(source.GetWarmStarting());
    world_->SetContinuousPhysics(source.GetContinuousPhysics());
    world_->SetSubStepping(source.GetSubStepping());
    world_->SetAutoClearForces(source.GetAutoClearForces());
    // Box2D lists the newest first: copy oldest first so both lists, trees and pairs line up.
    std::vector<const b2Body*> bodies;
    for (const b2Body* b = source.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) copyBody(**it);
  }

  b2World& world() { return *world_; }

  /// Takes the engine's sweeping choices for the coming step: the continuous switch and which
  /// bodies are bullets. Both lists are in the same order.
  void mirrorSweeping(const b2World& engine) {
    world_->SetContinuousPhysics(engine.GetContinuousPhysics());
    b2Body* mine = world_->GetBodyList();
    for (const b2Body* theirs = engine.GetBodyList(); theirs && mine; theirs = theirs->GetNext(), mine = mine->GetNext())
      if (mine->IsBullet() != theirs->IsBullet()) mine->SetBullet(theirs->IsBullet());
  }

  void step(float dt, int velocityIterations, int positionIterations) {
    world_->Step(dt, velocityIterations, positionIterations);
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

  std::unique_ptr<b2World> world_;
};

}  // namespace pz::test
