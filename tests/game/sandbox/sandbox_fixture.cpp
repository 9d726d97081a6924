/*
 * Turns an input script into a running sandbox for tests. The script is parsed into engine
 * options, the boot scene runs one frame, then Worlds/Default is loaded and runs another. From
 * there the caller steps the frames, and the accessors search the current scene anew on each call.
 */
#include "tests/game/sandbox/sandbox_fixture.h"

#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "game/progress/achManager.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/ToolBar.h"

namespace pz::test {

namespace {
// A script that does not parse is a non-fatal failure: the error is reported and the engine starts
// with no script.
TestEngineOptions optionsFor(const std::string& script, DeviceType device, std::optional<std::filesystem::path> record) {
  TestEngineOptions o;
  std::string error;
  auto events = parseScript(script, "test script", error);
  EXPECT_TRUE(events) << error;
  if (events) o.script = std::move(*events);
  o.device = device;
  o.recordFile = std::move(record);
  return o;
}

template <class T>
T& required(Scene& scene) {
  T* found = nullptr;
  // The search does not stop at a match, so with duplicates the last object in scene order wins.
  for (auto& o : scene.objects())
    if (T* c = o->getComponent<T>()) found = c;
  if (!found) throw std::runtime_error("the sandbox scene lacks a component");
  return *found;
}
}  // namespace

Sandbox::Sandbox(const std::string& script, DeviceType device, std::optional<std::filesystem::path> record)
    : t_(optionsFor(script, device, std::move(record))) {
  // These settings are static and outlive one sandbox, so they are reset before the boot scene
  // runs.
  game::ValueHolder::resetSettings();
  EXPECT_TRUE(t_->loadBootScene());
  t_.frames(1);
  t_->loadScene("Worlds/Default");
  t_.frames(1);
  EXPECT_EQ(t_->scene().path(), "Worlds/Default");
}

game::ItemManager& Sandbox::items() { return required<game::ItemManager>(scene()); }
game::DragDetect& Sandbox::drag() { return required<game::DragDetect>(scene()); }
game::ToolBar& Sandbox::toolBar() { return required<game::ToolBar>(scene()); }
game::achManager& Sandbox::achievements() { return required<game::achManager>(scene()); }

// A frame already reached runs nothing.
void Sandbox::runTo(long long frame) {
  while (t_->clock().frameCount < frame) t_.frames(1);
}

GameObject& Sandbox::crate(Vec2 at, float mass, const std::string& name) {
  GameObject* tpl = engine().content().getTemplate("Crate");
  if (!tpl) throw std::runtime_error("no Crate template");
  GameObject& c = scene().spawn(*tpl, {at.x, at.y, 0}, Quat::identity());
  c.setName(name);
  auto* body = c.getComponent<Rigidbody2D>();
  body->setMass(mass);
  body->setGravityScale(0);
  return c;
}

}  // namespace pz::test
