/*
 * Boots the game, loads a playable scene and lets scenario tests place and find objects, feed
 * input and run frames. The constructor turns the options into a TestEngine, resets the shared
 * static state, boots and then enters the scene through go(). The later helpers look things up in
 * the current scene on each call, so they keep working after another go(), but references they
 * returned earlier belong to the old scene. Lookups that must return a reference throw when
 * nothing is found, while a failed boot or refused input is recorded as a test failure and the run
 * continues.
 */
#include "tests/support/sandbox_world.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/common/ValueHolder.h"
#include "game/items/Item2.h"
#include "game/items/ItemManager.h"
#include "game/items/SecretItems.h"
#include "game/items/SelectItems.h"
#include "game/progress/achManager.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/ToolBar.h"

namespace pz::test {

namespace {
// Runs in the constructor's initializer list, since the engine takes its script at construction. A
// script that does not parse fails the test with the parser's message, and the engine then starts
// without one.
TestEngineOptions engineOptions(const SandboxOptions& o) {
  TestEngineOptions t;
  std::string error;
  auto events = parseScript(o.script, "test script", error);
  EXPECT_TRUE(events) << error;
  if (events) t.script = std::move(*events);
  t.device = o.device;
  t.seed = o.seed;
  t.recordFile = o.record;
  return t;
}
}  // namespace

SandboxWorld::SandboxWorld(SandboxOptions options) : t_(engineOptions(options)) {
  // These statics outlive a single engine, so choices from an earlier test in the same process
  // would leak into this one. They are reset before the boot so that it starts from the defaults.
  game::ValueHolder::resetSettings();
  game::Item2::resetChoice();
  game::SelectItems::resetChoice();
  game::SecretItems::resetChoice();
  for (const auto& [key, value] : options.preferences) t_->preferences().setInt(key, value);
  EXPECT_TRUE(t_->loadBootScene());
  // With one boot frame the scene is built on frame 2 and frame 3 is the first free one. Each
  // extra boot frame moves that point one later, and script lines must be numbered to match.
  t_.frames(options.bootFrames);
  // Cleared after the boot frames but before go(), so lines logged while the scene is built are
  // kept.
  if (options.forgetBootLog) t_->log().clearRecent();
  go(options.scene);
}

SandboxWorld::SandboxWorld(const std::string& script, DeviceType device, std::optional<std::filesystem::path> record)
    : SandboxWorld(SandboxOptions{.script = script, .device = device, .record = std::move(record)}) {}

Input& SandboxWorld::input() {
  Input* in = engine().get<Input>();
  if (!in) throw std::runtime_error("no Input system");
  return *in;
}

void SandboxWorld::go(const std::string& path) {
  t_.loadScene(path);
  EXPECT_EQ(t_->scene().path(), path);
}

// The target is an absolute frame number: from frame 2, runTo(9) runs seven frames. If the frame
// has already been reached, nothing runs.
void SandboxWorld::runTo(long long frame) {
  while (t_->clock().frameCount < frame) t_.frames(1);
}

// A frame need not contain a physics step, so frames run until the count changes. Physics must be
// able to step, as nothing else ends the loop.
void SandboxWorld::nextStep() {
  const long long steps = PhysicsWorld::of(engine()).stepCount();
  while (PhysicsWorld::of(engine()).stepCount() == steps) t_.frames(1);
}

// The path lookup comes first. The fallback by name does not stop at a match, so the last one
// wins, and it does not skip inactive objects or those awaiting removal.
GameObject& SandboxWorld::object(const std::string& path) {
  GameObject* found = scene().find(path);
  if (!found)
    for (auto& o : scene().objects())
      if (o->name() == path) found = o.get();
  if (!found) throw std::runtime_error("no scene object " + path);
  return *found;
}

game::ItemManager& SandboxWorld::items() { return component<game::ItemManager>(); }
game::DragDetect& SandboxWorld::drag() { return component<game::DragDetect>(); }
game::ToolBar& SandboxWorld::toolBar() { return component<game::ToolBar>(); }
game::achManager& SandboxWorld::achievements() { return component<game::achManager>(); }

// Includes inactive objects, unlike count(). The pointers are not owned and hold only while the
// scene keeps the objects.
std::vector<GameObject*> SandboxWorld::named(const std::string& name) {
  std::vector<GameObject*> out;
  for (auto& o : scene().objects())
    if (o->name() == name && !o->pendingRemoval()) out.push_back(o.get());
  return out;
}

int SandboxWorld::count(const std::string& name) {
  int n = 0;
  for (auto& o : scene().objects())
    if (o->activeInHierarchy() && !o->pendingRemoval() && o->name() == name) ++n;
  return n;
}

int SandboxWorld::logLines(std::string_view fragment) {
  int n = 0;
  for (const std::string& line : engine().log().recent())
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

GameObject& SandboxWorld::spawn(const std::string& templateName, Vec2 at) {
  GameObject* tpl = engine().content().getTemplate(templateName);
  if (!tpl) throw std::runtime_error("no template " + templateName);
  return scene().spawn(*tpl, {at.x, at.y, 0}, Quat::identity());
}

GameObject& SandboxWorld::place(const std::string& templateName, const std::string& name, Vec2 at, bool mirrored) {
  GameObject& item = spawn(templateName, at);
  item.setName(name);
  if (mirrored) {
    // Negates x and keeps the template's own size, so a scale of 1.5 becomes -1.5.
    const Vec3 s = item.transform().localScale();
    item.transform().setLocalScale({-s.x, s.y, s.z});
  }
  // Only a body on the item itself is changed; for an item with bodies on its children, call
  // weightless().
  if (auto* body = item.getComponent<Rigidbody2D>()) body->setGravityScale(0);
  return item;
}

GameObject& SandboxWorld::crate(Vec2 at, float mass, const std::string& name) {
  GameObject& c = spawn("Crate", at);
  c.setName(name);
  // Used unchecked, so the Crate template must carry a Rigidbody2D.
  auto* body = c.getComponent<Rigidbody2D>();
  body->setMass(mass);
  body->setGravityScale(0);
  return c;
}

// No Rigidbody2D is added, which is what keeps the slab in place. The layer is set before the
// collider is added, so the collider is created on it.
GameObject& SandboxWorld::slab(Vec2 at, const std::string& name, int layer) {
  GameObject& s = scene().create(name);
  s.setLayer(layer);
  s.transform().setLocalPosition({at.x, at.y, 0});
  s.addComponent<BoxCollider2D>({.size = {3, 0.4f}});
  return s;
}

float SandboxWorld::groundTop() {
  GameObject& ground = object("ground");
  auto* box = ground.getComponent<BoxCollider2D>();
  const Transform& t = ground.transform();
  // The box's offset and size are in local units, so they are scaled before being added to the
  // position. At y -5 with offset 0, size 1 and scale 2, the top is -5 + 0.5 * 2 = -4. Rotation
  // and any parent's scale are not taken into account.
  return t.position().y + (box->offset().y + box->size().y / 2) * t.localScale().y;
}

void SandboxWorld::weightless(GameObject& obj) {
  // Passing true takes in inactive children too, so a part activated later also floats.
  for (Rigidbody2D* body : obj.getComponentsInChildren<Rigidbody2D>(true)) body->setGravityScale(0);
}

void SandboxWorld::stick(const std::string& axis, float value) {
  // A name the input system refuses fails the test here, instead of leaving a stick that silently
  // does nothing.
  EXPECT_TRUE(input().setAxisOverride(axis, value)) << axis;
}

void SandboxWorld::button(const std::string& name, bool down) { EXPECT_TRUE(input().pressButton(name, down)) << name; }

}  // namespace pz::test
