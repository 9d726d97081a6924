// Dolls in one piece: at every joint of the big, normal and small doll the two pieces' pictures
// overlap, so turning a limb never opens a gap at the shoulder, the neck, the elbow or the knee.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

/// The sprite's rectangle in its object's local space (before scale), as min and max corners.
struct Box {
  Vec2 min, max;
};
Box boxOf(const SpriteRenderer& r) { return {r.sprite->boundsMin(), r.sprite->boundsMax()}; }

float distanceOutside(Box b, Vec2 p) {
  const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
  const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
  return std::hypot(dx, dy);
}

TEST(DollPieces, EveryJointIsCoveredByBothPiecesWhateverTheDollsSize) {
  for (const char* doll : {"Doll", "BigDoll", "SmallDoll"}) {
    SCOPED_TRACE(doll);
    SandboxWorld w;
    GameObject& root = w.spawn(doll, {0, 2});
    int joints = 0;
    std::vector<GameObject*> parts{&root};
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (GameObject* child : parts[i]->transform().children()) parts.push_back(child);
    for (GameObject* part : parts) {
      auto* joint = part->getComponent<HingeJoint2D>();
      GameObject* parent = part->transform().parent();
      if (!joint || !parent) continue;
      auto* own = part->getComponent<SpriteRenderer>();
      auto* other = parent->getComponent<SpriteRenderer>();
      ASSERT_TRUE(own && other && own->sprite && other->sprite) << part->name();
      SCOPED_TRACE(part->name());
      ++joints;
      const Box mine = boxOf(*own);
      const Vec2 anchor = joint->anchor();
      // The piece reaches past its joint by at least half its width, so it still meets its
      // neighbour when it turns.
      // The body's own width: a foot's picture is wider than the leg it ends.
      auto* box = part->getComponent<BoxCollider2D>();
      const float halfWidth = box ? box->size().x / 2 : (mine.max.x - mine.min.x) / 2;
      const float beyond = anchor.y > 0 ? mine.max.y - anchor.y : anchor.y - mine.min.y;
      const float needed = part->name() == "head" ? 0.1f : halfWidth * 0.9f;
      EXPECT_GE(beyond, needed);
      // The joint sits on the neighbour's picture, or close enough that the piece's end covers the gap.
      const Vec3 inParent = part->transform().localPosition() + Vec3{anchor.x, anchor.y, 0};
      EXPECT_LE(distanceOutside(boxOf(*other), inParent.xy()), halfWidth * 0.9f);
    }
    EXPECT_EQ(joints, 9) << "head, two arms and two legs of two pieces each";
  }
}

TEST(DollPieces, ASpawnedDollBuildsEachColliderAndMakesEachJointOnce) {
  for (const char* doll : {"Doll", "BigDoll", "SmallDoll"}) {
    SCOPED_TRACE(doll);
    SandboxWorld w;
    PhysicsWorld& physics = PhysicsWorld::of(w.engine());
    const long long builds = physics.fixtureBuilds(), made = physics.jointsMade();
    GameObject& root = w.spawn(doll, {0, 2});
    w.frames(1);  // the joints are made at the step
    std::vector<GameObject*> parts;
    root.collectSubtree(parts);
    long long colliders = 0, joints = 0;
    for (GameObject* part : parts) {
      colliders += static_cast<long long>(part->getComponents<Collider2D>().size());
      joints += static_cast<long long>(part->getComponents<Joint2D>().size());
    }
    EXPECT_EQ(physics.fixtureBuilds() - builds, colliders);
    EXPECT_EQ(physics.jointsMade() - made, joints);
    EXPECT_EQ(joints, 9);
  }
}

}  // namespace
}  // namespace pz::test
