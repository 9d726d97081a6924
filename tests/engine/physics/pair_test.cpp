// The physics pair at a small size: the engine's world and a raw Box2D copy of it, stepped the
// same number of times, end on the same world hash. Anything the engine does to its bodies
// beyond stepping them (a stray teleport, a mass reset, a changed setting) shows here.
#include "physics_fixture.h"
#include "tests/support/raw_world.h"

namespace pz::test {
namespace {

class PhysicsPair : public PhysicsTest {};

/// An object at p with a body and the given collider, sized before it enters the world: a
/// collider resized in the world is built twice, and Box2D's broad phase keeps that history.
template <class C, class Size>
GameObject& bodyWith(Scene& scene, const char* name, Vec2 p, Size size, void (C::*resize)(Size)) {
  GameObject& o = scene.create(name);
  o.transform().setLocalPosition({p.x, p.y, 0});
  o.addComponent<Rigidbody2D>();
  auto collider = std::make_unique<C>();
  ((*collider).*resize)(size);
  o.attach(std::move(collider));
  return o;
}

TEST_F(PhysicsPair, TheEngineAndARawCopyOfItsWorldEndOnTheSameTransforms) {
  GameObject& floor = scene().create("ground");
  floor.transform().setLocalPosition({0, -0.5f, 0});
  auto slab = std::make_unique<BoxCollider2D>();
  slab->setSize({40, 1});
  floor.attach(std::move(slab));
  for (int i = 0; i < 120; ++i) {
    const Vec2 at = {(i % 12) * 0.55f - 3.0f + (i / 12 % 2) * 0.1f, 0.3f + (i / 12) * 0.55f};
    if (i % 3 == 0) bodyWith(scene(), "ball", at, 0.25f, &CircleCollider2D::setRadius);
    else bodyWith(scene(), "crate", at, Vec2{0.5f, 0.5f}, &BoxCollider2D::setSize);
  }
  // Shapes on the layer that touches nothing fall through the pile and the ground in the engine,
  // so the copy must keep its layers apart by the same table.
  for (int i = 0; i < 6; ++i) {
    GameObject& ghost = scene().create("ghost");
    ghost.setLayer(10);
    ghost.transform().setLocalPosition({i * 0.55f - 1.5f, 8.0f, 0});
    ghost.addComponent<Rigidbody2D>();
    ghost.addComponent<BoxCollider2D>({.size = {0.5f, 0.5f}});
  }
  // Thrown into the pile: its steps are cut in parts and swept, and the pile's own pairs are
  // left out of the sweep, so the copy must take those steps the same way.
  GameObject& thrown = bodyWith(scene(), "thrown", {-15, 1.5f}, 0.2f, &CircleCollider2D::setRadius);
  thrown.getComponent<Rigidbody2D>()->setVelocity({80, 0});
  RawWorld raw(physics());
  const PhysicsSettings& s = physics().settings();
  int cutSteps = 0, sweptSteps = 0;
  for (int frame = 0; frame < 150; ++frame) {
    steps(1);
    cutSteps += physics().lastStepParts() > 1;
    sweptSteps += physics().box2d().GetContinuousPhysics();
    raw.mirrorStep(physics());
    raw.step(0.02f, s.velocityIterations, s.positionIterations);
    raw.mirrorSleep(physics());
  }
  EXPECT_EQ(worldHash(physics().box2d()), worldHash(raw.world()));
  EXPECT_GT(physics().box2d().GetContactCount(), 100) << "the pile touches, so the contacts were solved alike";
  for (b2Body* b = physics().box2d().GetBodyList(); b; b = b->GetNext())
    if (b->GetFixtureList() && b->GetFixtureList()->GetFilterData().groupIndex == 11) {
      EXPECT_LT(b->GetPosition().y, -1.0f) << "a shape that touches nothing went through the ground";
    }
  EXPECT_GT(cutSteps, 0);
  EXPECT_GT(sweptSteps, cutSteps) << "the thrown ball stays swept a while after it slows";
}

}  // namespace
}  // namespace pz::test
