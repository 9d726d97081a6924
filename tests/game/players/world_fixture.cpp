/*
 * Boots the sandbox for a test and hands out its objects, templates and input by reference,
 * throwing where a lookup finds nothing.
 */
#include "tests/game/players/world_fixture.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "game/common/ValueHolder.h"

namespace pz::test {

SandboxWorld::SandboxWorld() {
  // The settings are reached statically and so outlive one world; they are reset before any scene
  // loads, so that what an earlier test left in them does not shape this one.
  game::ValueHolder::resetSettings();
  EXPECT_TRUE(t_->loadBootScene());
  t_.frames(1);
  t_->loadScene("Worlds/Default");
  t_.frames(1);
  // Checked after a frame has run since the load, so a wrong or failed scene change shows here and
  // not later in a test.
  EXPECT_EQ(t_->scene().path(), "Worlds/Default");
}

Input& SandboxWorld::input() {
  Input* in = engine().get<Input>();
  if (!in) throw std::runtime_error("no Input system");
  return *in;
}

GameObject& SandboxWorld::spawn(const std::string& templateName, Vec2 at) {
  GameObject* tpl = engine().content().getTemplate(templateName);
  if (!tpl) throw std::runtime_error("no template " + templateName);
  return scene().spawn(*tpl, {at.x, at.y, 0}, Quat::identity());
}

GameObject& SandboxWorld::object(const std::string& path) {
  GameObject* o = scene().find(path);
  if (!o) throw std::runtime_error("no scene object " + path);
  return *o;
}

void SandboxWorld::stick(const std::string& axis, float value) { EXPECT_TRUE(input().setAxisOverride(axis, value)) << axis; }

void SandboxWorld::button(const std::string& name, bool down) { EXPECT_TRUE(input().pressButton(name, down)) << name; }

void SandboxWorld::weightless(GameObject& obj) {
  for (Rigidbody2D* body : obj.getComponentsInChildren<Rigidbody2D>(true)) body->setGravityScale(0);
}

}  // namespace pz::test
