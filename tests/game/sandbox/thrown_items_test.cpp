// Every catalogue item thrown at 100 m/s into the ground, a wall and a thin frozen plank: nothing
// passes through, and no part sinks more than 2 cm into what it hits.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/items/ItemManager.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

constexpr float kThrowSpeed = 100;
constexpr float kDeepestAllowed = 0.02f;
constexpr int kFramesWatched = 30;

/// The faces a thrown item meets: it flies along `towards` and must stay short of `face` (how far
/// along `towards` the face lies) and keep its bodies' centres short of `back`.
struct Target {
  const char* what;
  Vec2 start;
  Vec2 towards;
  float face, back;
  float across0, across1;  // the target's extent across the flight, where sinking is measured
};

struct Depth {
  float deepest = -std::numeric_limits<float>::infinity();  // negative: every part stayed short of the face
  bool through = false;
};

/// How deep any part of item went past the target's face, and whether a body crossed its back.
void measure(GameObject& item, const Target& t, Depth& d) {
  const Vec2 across{-t.towards.y, t.towards.x};
  for (Rigidbody2D* rb : item.getComponentsInChildren<Rigidbody2D>(true)) {
    b2Body* body = rb->body();
    if (!body) continue;
    const b2Vec2 c = body->GetPosition();
    const float along = c.x * t.towards.x + c.y * t.towards.y;
    const float side = c.x * across.x + c.y * across.y;
    const bool infront = side >= std::min(t.across0, t.across1) && side <= std::max(t.across0, t.across1);
    if (infront && along > t.back) d.through = true;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      const b2AABB box = f->GetAABB(0);
      const float skin = f->GetShape()->GetType() == b2Shape::e_polygon ? f->GetShape()->m_radius : 0;
      const b2Vec2 mid = box.GetCenter();
      const float midSide = mid.x * across.x + mid.y * across.y;
      if (midSide < std::min(t.across0, t.across1) || midSide > std::max(t.across0, t.across1)) continue;
      const float lead = t.towards.x > 0   ? box.upperBound.x - skin
                         : t.towards.x < 0 ? -(box.lowerBound.x + skin)
                         : t.towards.y < 0 ? -(box.lowerBound.y + skin)
                                           : box.upperBound.y - skin;
      d.deepest = std::max(d.deepest, lead - t.face);
    }
  }
}

TEST(ThrownItems, NothingThrownAtAHundredMetresASecondPassesThroughOrSinksIn) {
  SandboxWorld probe;
  const std::size_t entries = probe.items().Items.size();
  ASSERT_GT(entries, 10u);
  // The worst of each target, written at the end as the figures of this run.
  struct Worst {
    float deepest = -std::numeric_limits<float>::infinity();
    std::string item;
    int through = 0, thrown = 0;
  } worst[3];
  for (std::size_t i = 0; i < entries; ++i) {
    for (int which = 0; which < 3; ++which) {
      SandboxWorld w;
      w.engine().clock().timeScale = 1;
      const game::SCOOBJ& entry = w.items().Items[i];
      ASSERT_TRUE(entry.itemTemplate) << entry.itemName;
      // The targets: the scene's ground, found by casting a ray at it, and a wall and a thin frozen
      // plank high in the air.
      PhysicsWorld& world = PhysicsWorld::of(w.engine());
      const auto down = world.raycast({0, 20}, {0, -1});
      ASSERT_TRUE(down);
      const float top = down->point.y;
      Target t;
      if (which == 0) {
        t = {"the ground", {0, top + 5}, {0, -1}, -top, -(top - 0.5f), -20, 20};
      } else if (which == 1) {
        GameObject& wall = w.scene().create("wall");
        wall.setLayer(8);
        wall.transform().setLocalPosition({8.5f, 40, 0});
        wall.addComponent<BoxCollider2D>({.size = {1, 30}});
        t = {"a wall", {2, 40}, {1, 0}, 8, 8.5f, 25, 55};
      } else {
        GameObject& plank = w.scene().create("plank");
        plank.setLayer(8);
        plank.transform().setLocalPosition({0, 40, 0});
        plank.addComponent<BoxCollider2D>({.size = {6, 0.05f}});
        t = {"a thin frozen plank", {0, 45}, {0, -1}, -40.025f, -39.975f, -3, 3};
      }
      w.frames(1);
      SCOPED_TRACE(entry.itemName + " into " + t.what);
      GameObject& item = w.scene().spawn(*entry.itemTemplate, {t.start.x, t.start.y, 0}, Quat::identity());
      Ref<GameObject> alive(&item);
      w.frames(1);
      if (!alive) continue;
      for (Rigidbody2D* rb : item.getComponentsInChildren<Rigidbody2D>(true)) rb->setVelocity(t.towards * kThrowSpeed);
      Depth d;
      for (int f = 0; f < kFramesWatched && alive; ++f) {
        w.frames(1);
        if (alive) measure(item, t, d);
      }
      EXPECT_FALSE(d.through);
      EXPECT_LE(d.deepest, kDeepestAllowed);
      Worst& wt = worst[which];
      ++wt.thrown;
      wt.through += d.through;
      if (d.deepest > wt.deepest) wt = {d.deepest, entry.itemName, wt.through, wt.thrown};
    }
  }
  const char* targets[] = {"the ground", "a wall", "a thin frozen plank"};
  for (int which = 0; which < 3; ++which)
    std::printf("thrown at %.0f m/s into %s: deepest %+.2f cm past its face (%s), %d of %d through\n", kThrowSpeed,
                targets[which], 100 * worst[which].deepest, worst[which].item.c_str(), worst[which].through,
                worst[which].thrown);
}

}  // namespace
}  // namespace pz::test
