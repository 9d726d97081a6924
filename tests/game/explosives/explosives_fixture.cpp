/*
 * Builds the sandbox scene for tests through the real boot path, with the settings reset first so
 * that one test's choices do not carry into the next, then drops named props into it and measures
 * the result.
 */
#include "tests/game/explosives/explosives_fixture.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/common/ValueHolder.h"

namespace pz::test {

World::World() {
  game::ValueHolder::resetSettings();
  EXPECT_TRUE(t_->loadBootScene());
  t_.frames(1);
  t_->loadScene("Worlds/Default");
  t_.frames(2);
  EXPECT_EQ(t_->scene().path(), "Worlds/Default");
}

GameObject& World::spawn(const std::string& templateName, Vec2 at) {
  GameObject* tpl = engine().content().getTemplate(templateName);
  if (!tpl) throw std::runtime_error("no template " + templateName);
  return scene().spawn(*tpl, {at.x, at.y, 0}, Quat::identity());
}

GameObject& World::crate(Vec2 at, const std::string& name, float mass) {
  GameObject& c = spawn("Crate", at);
  c.setName(name);
  auto* body = c.getComponent<Rigidbody2D>();
  body->setMass(mass);
  body->setGravityScale(0);
  return c;
}

GameObject& World::slab(Vec2 at, const std::string& name, int layer) {
  GameObject& s = scene().create(name);
  s.setLayer(layer);
  s.transform().setLocalPosition({at.x, at.y, 0});
  s.addComponent<BoxCollider2D>().setSize({3, 0.4f});
  return s;
}

int World::count(const std::string& name) {
  int n = 0;
  for (auto& o : scene().objects())
    if (o->activeInHierarchy() && !o->pendingRemoval() && o->name() == name) ++n;
  return n;
}

float World::groundTop() {
  GameObject* ground = scene().find("ground");
  if (!ground) throw std::runtime_error("no ground");
  auto* box = ground->getComponent<BoxCollider2D>();
  const Transform& t = ground->transform();
  // Offset and size are in the box's own units, so both are scaled: at y -3 with offset 0, height
  // 1 and scale 2 the top is -3 + 0.5 * 2 = -2. This holds for a ground that is neither rotated
  // nor under a scaled parent.
  return t.position().y + (box->offset().y + box->size().y / 2) * t.localScale().y;
}

}  // namespace pz::test
