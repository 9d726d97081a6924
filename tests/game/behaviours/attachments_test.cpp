// Wearable items and the small doll helpers, in the real sandbox scene.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/Attachable.h"
#include "game/behaviours/CollarAttach.h"
#include "game/behaviours/DependOnFlip.h"
#include "game/behaviours/connectTo.h"
#include "game/behaviours/standup.h"
#include "game/common/ValueHolder.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::Attachable;

/// The turn about z in degrees, in (-180, 180].
float turnOf(Quat q) {
  // The wrap makes small turns to either side of zero compare cleanly: 330 comes back as -30,
  // while exactly 180 stays 180.
  const float z = q.eulerAngles().z;
  return z > 180 ? z - 360 : z;
}

/// A hat floating far from everything, so only the contacts a test makes reach it.
struct Wardrobe : SandboxWorld {
  // The name filter is set before a frame has run, so it is in place when the item starts. Callers
  // run a frame themselves before touching something with the hat.
  GameObject& hat(const std::string& onlyName = "head") {
    GameObject& h = spawn("Hat", {0, 40});
    weightless(h);
    h.getComponent<Attachable>()->onlySpecificName = onlyName;
    return h;
  }
  // The wearer gets no collider or body here, so the contact that reaches it is the one touch()
  // makes up.
  GameObject& wearer(const std::string& name, const std::string& tag = "") {
    GameObject& w = scene().create(name);
    w.transform().setPosition({3, 30, 0});
    if (!tag.empty()) w.setTag(tag);
    return w;
  }
  // Hands the item a contact directly, with only the other object filled in. The call runs at
  // once, outside the physics step, so its effect on the wearer can be read without running a
  // frame.
  static void touch(GameObject& item, GameObject& other) {
    Collision2D c;
    c.gameObject = &other;
    item.getComponent<Attachable>()->onCollisionEnter(c);
  }
};

// Wearing shows in two places that must agree: the wearer gains a child and the item disappears. A
// refusal must leave both as they were.
TEST(Attachable, WearsOnlyWhatItsNameAndTagAllow) {
  struct Case {
    const char* onlyName;
    const char* wearer;
    const char* tag;
    bool worn;
  } cases[] = {
      {"head", "head", "", true},
      {"head", "Doll", "", false},  // a doll's torso
      {"head", "ground", "undestructable", false},
      {"head", "Head", "", false},  // exact, case-sensitive
      {"", "crate", "", true},
      {"", "ground", "undestructable", false},
      {"", "floor", "", true},  // an untagged floor is worn on too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.onlyName) + " on " + c.wearer);
    Wardrobe w;
    w.frames(1);
    GameObject& hat = w.hat(c.onlyName);
    // The hat starts in this frame, before the contact is delivered.
    w.frames(1);
    // The Ref turns empty once the hat is removed, so it can still be asked when the plain
    // reference may no longer be used.
    Ref<GameObject> item(&hat);
    GameObject& target = w.wearer(c.wearer, c.tag);
    Wardrobe::touch(hat, target);
    // The item's removal is looked for only after a frame has passed.
    w.frames(1);
    EXPECT_EQ(target.transform().childCount(), c.worn ? 1u : 0u);
    EXPECT_EQ(!item, c.worn);
  }
}

// The head is given a scale and a turn of its own, so that values kept relative to the head cannot
// be mistaken for world values.
TEST(Attachable, TheWornCopyLooksLikeTheItemSitsUpOneUnitAndThenTurnsWithItsWearer) {
  Wardrobe w;
  GameObject& hat = w.hat();
  // A colour set on this one hat shows that the worn copy takes its look from the item and not
  // from the template.
  hat.getComponent<SpriteRenderer>()->color = Color{0.8f, 0.1f, 0.2f, 1};  // painted
  w.frames(1);
  GameObject& head = w.wearer("head");
  head.transform().setLocalScale({0.5f, 0.5f, 1});
  head.transform().setRotation(Quat::euler({0, 0, 40}));
  Wardrobe::touch(hat, head);
  Wardrobe::touch(hat, head);  // a second contact of the same step adds nothing
  ASSERT_EQ(head.transform().childCount(), 1u);
  Transform& worn = head.transform().child(0)->transform();
  EXPECT_EQ(worn.localPosition(), (Vec3{0, 1, 0}));
  // The size is relative to the wearer: 1.4 under a head scaled to 0.5 is 0.7 in the world.
  EXPECT_EQ(worn.localScale(), (Vec3{1.4f, 1.4f, 0}));
  // Upright in the world on a head turned by 40 means that the copy's own turn is -40. That turn
  // is then kept, so moving the head on to 70 gives 70 - 40 = 30 below.
  EXPECT_NEAR(turnOf(worn.rotation()), 0, 0.01f);  // upright when put on
  const SpriteRenderer* look = worn.gameObject().getComponentInChildren<SpriteRenderer>(true);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->color, (Color{0.8f, 0.1f, 0.2f, 1}));
  // No frame has run since the contacts, so the hat is still there to compare with.
  EXPECT_EQ(look->sprite, hat.getComponent<SpriteRenderer>()->sprite);
  head.transform().setRotation(Quat::euler({0, 0, 70}));
  EXPECT_NEAR(turnOf(worn.rotation()), 30, 0.01f);
}

TEST(Attachable, AHatIsDrawnOnTopOfTheHeadWhateverItsAngle) {
  // Where the look is drawn, measured from the head's centre along the head's own axes.
  auto drawnAt = [](float degrees) {
    // Each angle needs a new world, because what counts is the head's angle at the moment the hat
    // is put on, not a turn made afterwards.
    Wardrobe w;
    GameObject& hat = w.hat();
    w.frames(1);
    GameObject& head = w.wearer("head");
    head.transform().setLocalScale({0.5f, 0.5f, 1});
    head.transform().setRotation(Quat::euler({0, 0, degrees}));
    Wardrobe::touch(hat, head);
    const auto* look = head.getComponentInChildren<SpriteRenderer>(true);
    // ASSERT_NE cannot be used in a lambda that returns a value, so a missing look is recorded
    // here and the next line falls back to a zero offset instead of reading through null.
    EXPECT_NE(look, nullptr);
    const Vec3 d = look ? look->transform().position() - head.transform().position() : Vec3{};
    const Vec3 up = head.transform().up(), right = head.transform().right();
    // The two dot products turn the world offset into the head's own axes. With the head at 90
    // degrees its up is world -x, so a look drawn at (-k, 0) from the centre comes out as (0, k),
    // the same as on an upright head.
    return Vec2{d.x * right.x + d.y * right.y, d.x * up.x + d.y * up.y};
  };
  const Vec2 upright = drawnAt(0);
  EXPECT_GT(upright.y, 0.1f) << "above the head's centre";
  EXPECT_NEAR(upright.x, 0, 1e-4f);
  // The distance along the head's up must match the upright case at each of these angles, and the
  // sideways part must stay zero.
  for (float degrees : {40.0f, 90.0f, 150.0f, -100.0f, 180.0f}) {
    SCOPED_TRACE(degrees);
    const Vec2 tilted = drawnAt(degrees);
    EXPECT_NEAR(tilted.x, 0, 1e-3f) << "beside the head, not on it";
    EXPECT_NEAR(tilted.y, upright.y, 1e-3f);
  }
}

TEST(Attachable, LoadsThePutOnSoundAndPlaysItWhenWorn) {
  Wardrobe w;
  GameObject& hat = w.hat("");
  w.frames(1);
  auto* item = hat.getComponent<Attachable>();
  ASSERT_NE(item->addItem, nullptr);
  ASSERT_TRUE(item->source);
  EXPECT_EQ(item->source->clip, item->addItem);
  AudioSystem* audio = w.engine().get<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  // Voices are counted against this starting number, so sounds already playing in the scene do not
  // matter.
  const int before = audio->activeVoiceCount();
  Wardrobe::touch(hat, w.wearer("crate"));
  // The sound starts inside the contact call itself, before another frame runs.
  EXPECT_EQ(audio->activeVoiceCount(), before + 1);
  w.frames(1);
  EXPECT_EQ(audio->activeVoiceCount(), before + 1);  // heard out after the item is gone
}

TEST(Attachable, AHatSpawnedTouchingItsWearerHasStartedWhenTheContactComes) {
  // A real contact in the first physics step after the spawn: the hat's start has run by then,
  // so it has its voice and the put-on sound.
  SandboxWorld w;
  w.frames(1);
  AudioSystem* audio = w.engine().get<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  const int before = audio->activeVoiceCount();
  GameObject& crate = w.spawn("Crate", {3, 30});
  SandboxWorld::weightless(crate);
  // A spawned crate may have children of its own, so the worn copy is counted on top of them.
  const std::size_t children = crate.transform().childCount();
  // Only 0.2 above the crate's centre, so the two overlap from the start and the contact comes
  // without either having to move.
  GameObject& hat = w.spawn("Hat", {3, 30.2f});
  SandboxWorld::weightless(hat);
  hat.getComponent<Attachable>()->onlySpecificName = "";
  Ref<GameObject> item(&hat);
  // Stops as soon as the hat is gone, with up to three frames allowed for a physics step to come
  // round.
  for (int i = 0; i < 3 && item; ++i) w.frames(1);
  EXPECT_FALSE(item) << "worn at the first contact";
  EXPECT_EQ(crate.transform().childCount(), children + 1);
  EXPECT_EQ(audio->activeVoiceCount(), before + 1);
}

TEST(Attachable, AHatDroppedOnADollLandsOnItsHead) {
  SandboxWorld w;
  GameObject& doll = w.spawn("Doll", {0, 2});
  // Without weight the doll stays where it is, so the head position read below still holds while
  // the hat comes down.
  SandboxWorld::weightless(doll);
  w.frames(1);
  GameObject* head = doll.transform().find("head");
  ASSERT_NE(head, nullptr);
  const Vec3 top = head->transform().position();
  // The name filter is left as the template has it, since this test is about the hat as a player
  // gets it.
  GameObject& hat = w.spawn("Hat", {top.x, top.y + 0.9f});
  hat.getComponent<Rigidbody2D>()->setVelocity({0, -3});
  Ref<GameObject> item(&hat);
  // At most 120 frames, two seconds at 60 a second, and it ends at the moment the hat is worn.
  for (int i = 0; i < 120 && item; ++i) w.frames(1);
  EXPECT_FALSE(item);
  ASSERT_EQ(head->transform().childCount(), 1u);
  EXPECT_EQ(head->transform().child(0)->transform().localPosition(), (Vec3{0, 1, 0}));
  // The root object is the torso, so a hat worn there would show up as a sixth child.
  EXPECT_EQ(doll.transform().childCount(), 5u) << "nothing was worn on the torso or limbs";
}

TEST(Attachable, AMissingWornTemplateIsAnErrorAndTheItemStays) {
  Wardrobe w;
  GameObject& hat = w.hat("");
  // Taken away before the first frame, so the item starts without its template.
  hat.getComponent<Attachable>()->itemToAdd.reset();
  w.frames(1);
  GameObject& crate = w.wearer("crate");
  Ref<GameObject> item(&hat);
  Wardrobe::touch(hat, crate);
  // The frame gives a wrongly requested removal time to show before the item is checked. With
  // nothing to put on, the item must not be used up.
  w.frames(1);
  EXPECT_TRUE(w.engine().log().contains("no itemToAdd"));
  EXPECT_EQ(crate.transform().childCount(), 0u);
  EXPECT_TRUE(item);
}

TEST(DollHelpers, ConnectToFollowsItsTargetEveryFrame) {
  SandboxWorld w;
  GameObject& target = w.scene().create("target");
  GameObject& follower = w.scene().create("follower");
  follower.addComponent<game::connectTo>().WhatToConnect = &target;
  target.transform().setPosition({2, 3, 4});
  w.frames(1);
  EXPECT_EQ(follower.transform().position(), (Vec3{2, 3, 4}));
  // The second move tells following apart from a single copy made at the start. The first one also
  // shows that z is taken over.
  target.transform().setPosition({-1, 0, 0});
  w.frames(1);
  EXPECT_EQ(follower.transform().position(), (Vec3{-1, 0, 0}));
}

// The zero multiplier is the control: a weightless crate that is not pushed must gain no speed.
// Turned by 90 degrees, the crate's up is world -x, hence the expected (-1, 0).
TEST(DollHelpers, StandupPushesAlongTheBodysOwnUp) {
  struct Case {
    float mult, angle;
    Vec2 direction;  // expected sign of the velocity gained
  } cases[] = {{0, 0, {0, 0}}, {20, 0, {0, 1}}, {20, 90, {-1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mult);
    SandboxWorld w;
    GameObject& box = w.spawn("Crate", {0, 20});
    box.transform().setRotation(Quat::euler({0, 0, c.angle}));
    SandboxWorld::weightless(box);
    box.addComponent<game::standup>().mult = c.mult;
    w.frames(10);
    const Vec2 v = box.getComponent<Rigidbody2D>()->velocity();
    // Multiplying by 1 or 0 picks out the axes that must stay still. For the direction (-1, 0) the
    // x check becomes 0 and passes, y must be near zero, and the sign of x is tested below.
    EXPECT_NEAR(v.x * (c.direction.x == 0 ? 1 : 0), 0, 1e-3f);
    EXPECT_NEAR(v.y * (c.direction.y == 0 ? 1 : 0), 0, 1e-3f);
    if (c.direction.x != 0) {
      EXPECT_GT(v.x * c.direction.x, 0.5f);
    }
    if (c.direction.y != 0) {
      EXPECT_GT(v.y * c.direction.y, 0.5f);
    }
  }
}

TEST(DollHelpers, DependOnFlipTurnsThePartOnlyWhileTheSecretMirrorIsOn) {
  for (bool flipped : {false, true}) {
    SandboxWorld w;
    // Set before the part's first frame, because the part reads it while that frame runs.
    game::ValueHolder::flipped2 = flipped;
    GameObject& part = w.scene().create("part");
    part.addComponent<game::DependOnFlip>();
    w.frames(1);
    // The flag is shared by the whole program, so it is put back before the next round or another
    // test can see it.
    game::ValueHolder::flipped2 = false;
    // Half a turn may be reported as 180 or as just above -180 after rounding, so only its size is
    // compared.
    EXPECT_NEAR(std::abs(turnOf(part.transform().rotation())), flipped ? 180 : 0, 0.01f) << flipped;
  }
}

TEST(DollHelpers, EachDollTakesTheShirtAndTrousersOfTheFrameItStartsIn) {
  SandboxWorld w;
  w.frames(1);
  GameObject& first = w.spawn("Doll", {-3, 30});
  SandboxWorld::weightless(first);
  // This frame between the two spawns makes the dolls start in different frames, which the last
  // check depends on.
  w.frames(1);
  GameObject& second = w.spawn("Doll", {3, 30});
  SandboxWorld::weightless(second);
  w.frames(1);
  auto colourOf = [](GameObject& doll, const char* part) {
    GameObject* o = doll.transform().find(part);
    return (o ? o : &doll)->getComponent<SpriteRenderer>()->color;
  };
  for (GameObject* doll : {&first, &second}) {
    const Color shirt = colourOf(*doll, "torso");  // no such child: the torso is the doll itself
    EXPECT_EQ(colourOf(*doll, "upperArmL"), shirt);
    EXPECT_EQ(colourOf(*doll, "upperLegL"), colourOf(*doll, "upperLegR"));
    EXPECT_NE(colourOf(*doll, "upperLegL"), shirt) << "legs take the trouser colour";
  }
  EXPECT_NE(colourOf(first, "torso"), colourOf(second, "torso")) << "a new pair every frame";
}

TEST(DollHelpers, CollarAttachJoinsThePartToItsParentAndAttachToParentAlsoLetsGo) {
  SandboxWorld w;
  GameObject& fireplace = w.spawn("Fireplace", {-3, 30});
  GameObject& crate = w.spawn("ArmsCrate", {3, 30});
  // Both parts are looked up before the first frame, because the lid leaves its parent when it
  // starts and could no longer be found under the crate.
  GameObject* grate = fireplace.transform().find("grate");
  GameObject* lid = crate.transform().find("lid");
  ASSERT_NE(grate, nullptr);
  ASSERT_NE(lid, nullptr);
  w.frames(1);
  EXPECT_EQ(grate->getComponent<FixedJoint2D>()->connectedBody(), fireplace.getComponent<Rigidbody2D>());
  EXPECT_EQ(grate->transform().parent(), &fireplace) << "CollarAttach keeps the part a child";
  EXPECT_EQ(lid->getComponent<FixedJoint2D>()->connectedBody(), crate.getComponent<Rigidbody2D>());
  EXPECT_EQ(lid->transform().parent(), nullptr) << "attachToParent leaves only the joint holding it";
  // The crate was spawned at y = 30 and the lid sits about 0.33 above it, so letting go of the
  // parent must keep the world position and not turn the local one into it.
  EXPECT_NEAR(lid->transform().position().y, 30.33f, 0.05f) << "where it was in the world";
}

// Each object lacks exactly one thing: loose has a joint but no parent, and jointless has a parent
// but no joint. Each message can therefore be traced to its own cause.
TEST(DollHelpers, AnAttachWithoutAJointOrAParentIsAnError) {
  SandboxWorld w;
  GameObject& loose = w.scene().create("loose");
  loose.addComponent<FixedJoint2D>();
  loose.addComponent<game::attachToParent>();
  GameObject& parent = w.scene().create("parent");
  GameObject& jointless = w.scene().create("jointless", &parent);
  jointless.addComponent<game::CollarAttach>();
  w.frames(1);
  EXPECT_TRUE(w.engine().log().contains("attachToParent on loose: no parent to attach to"));
  EXPECT_TRUE(w.engine().log().contains("CollarAttach on jointless: no fixed joint"));
}

}  // namespace
}  // namespace pz::test
