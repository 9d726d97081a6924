/*
 * Boots the sandbox scene from a parsed input script and a seed, then advances it by frame number
 * or by physics step while tests place items and collect objects by name.
 */
#include "tests/game/firearms/firearms_fixture.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/common/ValueHolder.h"

namespace pz::test {

namespace {
TestEngineOptions optionsFor(const std::string& script, std::uint64_t seed) {
  TestEngineOptions o;
  std::string error;
  auto events = parseScript(script, "test script", error);
  EXPECT_TRUE(events) << error;
  // A script that does not parse fails the expectation above, yet the options keep an empty script
  // and the world still boots.
  if (events) o.script = std::move(*events);
  o.seed = seed;
  return o;
}
}  // namespace

SandboxWorld::SandboxWorld(const std::string& script, std::uint64_t seed) : t_(optionsFor(script, seed)) {
  game::ValueHolder::resetSettings();
  EXPECT_TRUE(t_->loadBootScene());
  t_.frames(1);
  t_->loadScene("Worlds/Default");
  t_.frames(1);
  EXPECT_EQ(t_->scene().path(), "Worlds/Default");
}

void SandboxWorld::runTo(long long frame) {
  while (t_->clock().frameCount < frame) t_.frames(1);
}

void SandboxWorld::nextStep() {
  // The count is taken before any frame runs, because a frame may pass without a physics step; the
  // loop goes on until the count changes.
  const long long steps = PhysicsWorld::of(engine()).stepCount();
  while (PhysicsWorld::of(engine()).stepCount() == steps) t_.frames(1);
}

GameObject& SandboxWorld::place(const std::string& templateName, const std::string& name, Vec2 at, bool mirrored) {
  GameObject* tpl = engine().content().getTemplate(templateName);
  if (!tpl) throw std::runtime_error("no template " + templateName);
  GameObject& item = scene().spawn(*tpl, {at.x, at.y, 0}, Quat::identity());
  item.setName(name);
  if (mirrored) {
    const Vec3 s = item.transform().localScale();
    item.transform().setLocalScale({-s.x, s.y, s.z});
  }
  // Templates without a body are accepted and simply stay as spawned.
  if (auto* body = item.getComponent<Rigidbody2D>()) body->setGravityScale(0);
  return item;
}

std::vector<GameObject*> SandboxWorld::named(const std::string& name) {
  std::vector<GameObject*> out;
  for (auto& o : scene().objects())
    if (o->name() == name && !o->pendingRemoval()) out.push_back(o.get());
  return out;
}

}  // namespace pz::test
