// Impact sounds, the spike trap and the clean-up helpers, in the real sandbox scene.

#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/Clock.h"
#include "game/behaviours/Collidable.h"
#include "game/behaviours/SpikeMaster.h"
#include "game/behaviours/delete.h"
#include "game/behaviours/destroy.h"
#include "game/items/ItemManager.h"
#include "game/items/ItemSpawner.h"
#include "game/items/SecretItems.h"
#include "game/items/spawnrigid.h"
#include "game/progress/console.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::Collidable;
using game::SpikeMaster;

// Tells once from twice, which contains() cannot. It searches just the lines the log still holds
// as recent.
int linesWith(Engine& e, const std::string& fragment) {
  const auto& lines = e.log().recent();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

// Builds objects with no collider or rigid body, so no contact can make them sound and each sound
// comes from a direct call to impact().
struct Sounding : SandboxWorld {
  GameObject& body(float small, float medium, float big) {
    AudioSystem* audio = engine().get<AudioSystem>();
    GameObject& o = scene().create("sounding");
    o.addComponent<AudioSource>();
    auto& c = o.addComponent<Collidable>();
    c.hitSmall = audio->clip("impact_soft");
    c.hitMedium = audio->clip("impact_medium");
    c.hitBig = audio->clip("impact_hard");
    c.thresholdSmall = small;
    c.thresholdMedium = medium;
    c.thresholdBig = big;
    return o;
  }
};

TEST(Collidable, TheHardestThresholdPassedChoosesTheClipAndPitch) {
  // The values index the `expected` array below, so both must keep the order none, small, medium,
  // big.
  enum Clip { None, Small, Medium, Big };
  // A threshold is passed when the speed is greater than it, and the hardest one passed wins. With
  // 10, 5 and 1, speed 12 gives Big and 7 gives Medium, while 10 is not above 10 and so gives
  // Medium too.
  struct Case {
    float big, medium, small, speed;  // thresholds as the table lists them
    Clip clip;
    float lowPitch, highPitch;
  } cases[] = {
      {1, 1, 1, 1.01f, Big, 0.8f, 1.3f},  {1, 1, 1, 1, None, 0, 0},         {10, 5, 1, 12, Big, 0.8f, 1.3f},
      {10, 5, 1, 7, Medium, 0.7f, 1.2f},  {10, 5, 1, 3, Small, 0.8f, 1.3f}, {10, 5, 1, 0.5f, None, 0, 0},
      {10, 5, 1, 10, Medium, 0.7f, 1.2f},  // exactly at a threshold falls to the row below
  };
  Sounding w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Arguments go in as small, medium, big, the reverse of the table's columns. A new object for
    // each case means a row expecting no clip is not spoiled by the clip of an earlier hit.
    GameObject& o = w.body(c.small, c.medium, c.big);
    w.frames(1);
    auto& sound = *o.getComponent<Collidable>();
    ASSERT_TRUE(sound.audioSource);
    const std::shared_ptr<SoundClip> expected[] = {nullptr, sound.hitSmall, sound.hitMedium, sound.hitBig};
    // The pitch is checked against a range and not a value, so forty hits give one outside the
    // range more chance to show.
    for (int i = 0; i < 40; ++i) {
      sound.impact(c.speed);
      EXPECT_EQ(sound.audioSource->clip, expected[c.clip]);
      EXPECT_EQ(sound.audioSource->isPlaying(), c.clip != None);
      if (c.clip == None) continue;
      EXPECT_GE(sound.audioSource->pitch, c.lowPitch);
      EXPECT_LE(sound.audioSource->pitch, c.highPitch);
    }
  }
}

TEST(Collidable, ACrateLandingOnTheGroundSounds) {
  SandboxWorld w;
  GameObject& crate = w.spawn("Crate", {0, 0});
  auto* sound = crate.getComponent<Collidable>();
  ASSERT_NE(sound, nullptr) << "the catalogue's crate carries impact sounds";
  sound->thresholdSmall = 1;
  // No landing here reaches 1000, so any sound must come from the small threshold and the clip can
  // be checked exactly.
  sound->thresholdMedium = sound->thresholdBig = 1000;
  w.frames(1);
  ASSERT_TRUE(sound->audioSource);
  EXPECT_FALSE(sound->audioSource->isPlaying());
  // Gives the fall up to 90 frames, or 1.5 s, and stops at the first sound so that the clip is
  // read while it plays.
  for (int i = 0; i < 90 && !sound->audioSource->isPlaying(); ++i) w.frames(1);
  EXPECT_TRUE(sound->audioSource->isPlaying());
  EXPECT_EQ(sound->audioSource->clip, sound->hitSmall);
}

TEST(Collidable, ABodySpawnedIntoAContactSoundsOnItsFirstStep) {
  // The physics step of the next frame comes before the new body's start: the contact it was
  // spawned into must still find the audio source, without an error line.
  SandboxWorld w;
  w.frames(1);
  GameObject& crate = w.spawn("Crate", {0, -3.65f});  // its bottom already in the ground
  // The downward speed makes the very first physics step a real impact, which is the step that
  // comes before the crate's start.
  crate.getComponent<Rigidbody2D>()->setVelocity({0, -8});
  w.frames(1);
  EXPECT_FALSE(w.engine().log().contains("no audio source"));
  auto* sound = crate.getComponent<Collidable>();
  ASSERT_TRUE(sound->audioSource);
  EXPECT_TRUE(sound->audioSource->isPlaying());
}

/// The templates every spawner of the scene hands out, by template name.
void collectSpawnable(Scene& scene, std::map<std::string, const GameObject*>& out) {
  // Empty slots are skipped, and emplace keeps the first template stored under a name, so one
  // offered by several spawners is checked once. Two different templates sharing a name would also
  // count as one.
  auto add = [&](const GameObject* tpl) {
    if (tpl) out.emplace(tpl->name(), tpl);
  };
  for (auto& obj : scene.objects()) {
    if (auto* items = obj->getComponent<game::ItemManager>())
      for (const game::SCOOBJ& entry : items->Items) add(entry.itemTemplate.get());
    if (auto* picker = obj->getComponent<game::ItemSpawner>())
      for (int n = 1; n <= game::kMaxNumberedItems; ++n) add(picker->templates.get(n));
    if (auto* secret = obj->getComponent<game::SecretItems>())
      for (int n = 1; n <= 4; ++n) add(secret->templates.get(n));
    if (auto* dolls = obj->getComponent<game::spawnrigid>())
      for (const auto* tpl : {&dolls->Ragdoll, &dolls->BigRagdoll, &dolls->SmallRagdoll}) add(tpl->get());
    if (auto* console = obj->getComponent<game::console>()) add(console->bighammer.get());
  }
}

TEST(Collidable, EverySpawnableItemSoundsOnImpact) {
  SandboxWorld w;
  std::map<std::string, const GameObject*> spawnable;
  collectSpawnable(w.scene(), spawnable);
  // The pointers collected so far are read after this load, so the test relies on templates
  // outliving the scene whose spawners named them.
  w.engine().loadScene("Worlds/RagdollChamber");
  w.frames(2);
  ASSERT_EQ(w.scene().path(), "Worlds/RagdollChamber");
  collectSpawnable(w.scene(), spawnable);
  // Guards the loop below, which would pass without checking anything if the collecting had found
  // nothing.
  ASSERT_GT(spawnable.size(), 30u) << "the catalogue and the chamber's pickers";
  for (const auto& [name, tpl] : spawnable) {
    std::vector<GameObject*> parts;
    // collectSubtree needs a non-const object. The cast is for that call, and the parts are just
    // read afterwards.
    const_cast<GameObject*>(tpl)->collectSubtree(parts);
    int bodies = 0;
    for (GameObject* part : parts) {
      // Sounds are required of every part with a body of its own, so each such limb of a ragdoll
      // is checked separately. The count catches a template with no body at all, which would
      // otherwise pass unchecked.
      if (!part->getComponent<Rigidbody2D>()) continue;
      ++bodies;
      const auto* sound = part->getComponent<Collidable>();
      EXPECT_NE(sound, nullptr) << name << ": " << part->name() << " makes no sound on impact";
      EXPECT_NE(part->getComponent<AudioSource>(), nullptr) << name << ": " << part->name() << " has no source";
      if (sound) {
        EXPECT_TRUE(sound->hitSmall && sound->hitMedium && sound->hitBig) << name << ": a clip is missing";
      }
    }
    EXPECT_GT(bodies, 0) << name;
  }
}

TEST(Collidable, WithoutAnAudioSourceItIsAnErrorAndSilent) {
  SandboxWorld w;
  GameObject& o = w.scene().create("mute");
  auto& c = o.addComponent<Collidable>();
  w.frames(1);
  EXPECT_TRUE(w.engine().log().contains("Collidable on mute: no audio source"));
  c.impact(50);  // nothing to play on, and no crash
}

struct SpikeTrap : SandboxWorld {
  // Members are set in the order they are declared, so `spike` must stay declared above `master`,
  // which is read from it. The 30 frames let the spike start and settle before a test begins.
  SpikeTrap() : spike(spawn("Spike", {4, -3.7f})), master(*spike.getComponent<SpikeMaster>()) { frames(30); }
  // Spawns the crate far from the spike so that physics does not bring them together. Its collider
  // is handed to onTriggerEnter by hand, which lets a test choose the moment of entry.
  Collider2D& intruder() {
    GameObject& box = spawn("Crate", {40, 40});
    return *box.getComponent<BoxCollider2D>();
  }
  GameObject& spike;
  SpikeMaster& master;
};

TEST(SpikeMaster, ACrateFallingOnItSetsItOffOnceAndItIsReadyAgainAfterTwoSeconds) {
  SpikeTrap w;
  SpriteRenderer& look = *w.spike.getComponent<SpriteRenderer>();
  EXPECT_FALSE(w.master.spikeEnabled);
  EXPECT_EQ(look.sprite, w.master.spikeDisabledS);
  w.spawn("Crate", {4, -2});
  for (int i = 0; i < 60 && !w.master.spikeEnabled; ++i) w.frames(1);
  ASSERT_TRUE(w.master.spikeEnabled);
  EXPECT_EQ(look.sprite, w.master.spikeEnabledS);
  EXPECT_EQ(linesWith(w.engine(), "spike good"), 1);
  // The velocity set when the trap goes off is checked after one more frame.
  w.frames(1);
  EXPECT_GT(w.spike.getComponent<Rigidbody2D>()->velocity().y, 1) << "sprang up";
  // Another body entering while it is up is ignored.
  w.master.onTriggerEnter(w.intruder());
  EXPECT_EQ(linesWith(w.engine(), "spike try"), 1);
  // With the frame before it, this makes 111 frames, or 1.85 s, so the spike is still up. The 15
  // that follow make 126, or 2.1 s, just past the two seconds.
  w.frames(110);
  EXPECT_TRUE(w.master.spikeEnabled);
  w.frames(15);
  EXPECT_FALSE(w.master.spikeEnabled);
  EXPECT_EQ(look.sprite, w.master.spikeDisabledS);
  w.master.onTriggerEnter(w.intruder());
  EXPECT_TRUE(w.master.spikeEnabled);
  EXPECT_EQ(linesWith(w.engine(), "spike good"), 2);
}

TEST(SpikeMaster, WithoutABodyItIsAnErrorAndStaysDown) {
  SandboxWorld w;
  GameObject& o = w.scene().create("bare spike");
  o.addComponent<SpriteRenderer>();
  auto& master = o.addComponent<SpikeMaster>();
  w.frames(1);
  GameObject& box = w.spawn("Crate", {40, 40});
  master.onTriggerEnter(*box.getComponent<BoxCollider2D>());
  EXPECT_TRUE(w.engine().log().contains("SpikeMaster on bare spike: no rigid body"));
  EXPECT_FALSE(master.spikeEnabled);
}

TEST(SpikeMaster, TheCatalogueOffersTheSpike) {
  SandboxWorld w;
  const auto& items = w.component<game::ItemManager>().Items;
  const auto entry =
      std::find_if(items.begin(), items.end(), [](const game::SCOOBJ& e) { return e.itemName == "Spike"; });
  // Must be an ASSERT, because the next line dereferences the iterator and end() must not be
  // dereferenced.
  ASSERT_NE(entry, items.end());
  ASSERT_TRUE(entry->itemTemplate);
  EXPECT_NE(entry->itemTemplate->getComponent<SpikeMaster>(), nullptr);
}

TEST(CleanUp, DestroyRemovesItsObjectNextFrameButNotWhileTimeStands) {
  for (bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    SandboxWorld w;
    // At this scale three frames add about 5e-9 s of game time, so a wait on the game's clock does
    // not run out. At scale 1 the object is gone within the three frames.
    w.engine().clock().timeScale = stopped ? 0.0000001f : 1;
    w.scene().create("short-lived").addComponent<game::destroy>();
    w.frames(3);
    EXPECT_EQ(w.scene().find("short-lived") == nullptr, !stopped);
  }
}

TEST(CleanUp, DeleteTurnsOffTheCircleColliderOrSaysItHasNone) {
  SandboxWorld w;
  GameObject& ball = w.scene().create("ball");
  auto& circle = ball.addComponent<CircleCollider2D>();
  ball.addComponent<game::delete_>();
  w.scene().create("plain").addComponent<game::delete_>();
  w.frames(1);
  // The collider is switched off and not removed, so the reference taken above can still be read.
  EXPECT_FALSE(circle.enabled());
  EXPECT_TRUE(w.engine().log().contains("delete on plain: no circle collider"));
}

TEST(CleanUp, TheSecretClockDoublesTheTimeScaleWhenSpawned) {
  SandboxWorld w;
  // Sets a known starting value, so the 2 expected below is the clock's doubling of 1 whatever
  // scale the scene had before.
  w.engine().clock().timeScale = 1;
  w.spawn("TheClock", {0, 30});
  w.frames(1);
  EXPECT_FLOAT_EQ(w.engine().clock().timeScale, 2);
}

TEST(CleanUp, EveryClockMultipliesTheTimeScaleAgain) {
  SandboxWorld w;
  w.engine().clock().timeScale = 1;
  w.scene().create("clock a").addComponent<game::Clock>();
  w.scene().create("clock b").addComponent<game::Clock>();
  w.frames(1);
  // Each clock multiplies what it finds: 1 becomes 2, then 4. Setting the scale to 2 outright
  // would pass the test above and fail here.
  EXPECT_FLOAT_EQ(w.engine().clock().timeScale, 4);
}

}  // namespace
}  // namespace pz::test
