#pragma once
// The sandbox scene as the benchmarks of whole frames load it: the boot scene, then
// "Worlds/Default", every frame drawn as a window draws it, and helpers to fill it with items of
// the catalogue.

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "tests/support/test_engine.h"

namespace pz::bench {

inline test::TestEngineOptions drawnEveryFrame() {
  test::TestEngineOptions o;
  o.drawEveryFrame = true;
  return o;
}

struct SandboxRun {
  test::TestEngine t;
  game::ItemManager* items = nullptr;

  explicit SandboxRun(test::TestEngineOptions options = drawnEveryFrame()) : t(std::move(options)) {
    game::ValueHolder::resetSettings();
    t->loadBootScene();
    t.frames(1);
    t->loadScene("Worlds/Default");
    t.frames(1);
    items = t->scene().findComponent<game::ItemManager>();
  }

  /// The catalogue index of the entry with this item name (the first entry when none has it).
  int entry(const std::string& name) const {
    for (std::size_t i = 0; i < items->Items.size(); ++i)
      if (items->Items[i].itemName == name) return static_cast<int>(i);
    return 0;
  }

  /// Spawns count copies of the named entry on a grid over the ground, rows of width metres
  /// starting at (x0, y0), step metres apart.
  std::vector<GameObject*> fill(const std::string& name, int count, float x0, float width, float y0, float step) {
    items->currentItemID = entry(name);
    const int perRow = std::max(1, static_cast<int>(width / step));
    std::vector<GameObject*> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      out.push_back(items->spawnCurrent({x0 + (i % perRow) * step, y0 + (i / perRow) * step, 0}, Quat::identity()));
    return out;
  }

  /// 200 dolls under 500 crates under 500 balls, spawned in the air over the ground.
  void populate() {
    fill("Doll", 200, -10, 20, -2, 1.0f);
    fill("crate", 500, -10, 20, 8, 0.8f);
    fill("ball", 500, -10, 20, 16, 0.7f);
  }

  PhysicsWorld& physics() { return PhysicsWorld::of(t.engine()); }

  /// Dynamic bodies that are enabled and awake: 0 for a settled pile.
  int awakeBodies() {
    int awake = 0;
    for (b2Body* b = physics().box2d().GetBodyList(); b; b = b->GetNext())
      awake += b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake();
    return awake;
  }

  std::vector<GameObject*> rootsNamed(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* r : t->scene().roots())
      if (r->name() == name) out.push_back(r);
    return out;
  }
};

}  // namespace pz::bench
