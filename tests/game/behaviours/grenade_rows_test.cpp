// The grenade rows of item activation: the fuse runs on the item's InteractableObject.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "game/behaviours/Grenade.h"
#include "game/behaviours/InteractableObject.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

/// Runs to frame `last`, returning the most copies named `name` seen alive at once.
std::size_t mostAtOnce(SandboxWorld& w, const std::string& name, long long last) {
  // Counts after each single frame, because explosions clear themselves away and a count taken at
  // the end could miss them. If the clock has already reached `last`, no frame runs and the result
  // is 0.
  std::size_t most = 0;
  while (w.engine().clock().frameCount < last) {
    w.frames(1);
    most = std::max(most, w.named(name).size());
  }
  return most;
}

// Sets the fuse on the placed copy. Half a second is 30 frames at 60 a second, so a fuse lit in
// frame 5 ends near frame 35, well before the limits of 60 and 70 used below.
GameObject& shortFuse(SandboxWorld& w, const std::string& templateName, const std::string& name) {
  GameObject& grenade = w.place(templateName, name, {0, 0});
  grenade.getComponent<game::Grenade>()->TimeUntilExplosion = 0.5f;
  return grenade;
}

TEST(GrenadeRows, AnImplodeGrenadeMatchesBothRowsAndGoesOffTwice) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n");
  shortFuse(w, "ImplodeGrenade", "Implode Grenade");
  w.runTo(5);
  EXPECT_TRUE(w.engine().log().contains("start boom"));
  EXPECT_TRUE(w.engine().log().contains("boom"));
  // One key press starts two fuses of equal length, so both blasts appear together and the peak is
  // 2. Fuses ending apart would give 1, as the first to end removes the grenade.
  EXPECT_EQ(mostAtOnce(w, "ImplodeExplosion(Clone)", 60), 2u);
  EXPECT_TRUE(w.named("Implode Grenade").empty());
}

TEST(GrenadeRows, AZeroFuseLitByTheEKeyGoesOffOnTheNextFrame) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n");
  GameObject& grenade = w.place("Grenade", "Grenade", {0, 0});
  grenade.getComponent<game::Grenade>()->TimeUntilExplosion = 0;
  // The plain reference dangles once the grenade is destroyed. The Ref turns false instead, so it
  // is what the test asks before and after the blast.
  Ref<GameObject> item(&grenade);
  w.runTo(5);
  EXPECT_TRUE(w.engine().log().contains("kabooming")) << "lit in frame 5";
  EXPECT_TRUE(w.named("Explosion(Clone)").empty()) << "a wait of zero seconds does not end in its own frame";
  ASSERT_TRUE(item) << "the lit grenade is shown for its activation frame";
  EXPECT_EQ(grenade.getComponent<SpriteRenderer>()->sprite, grenade.getComponent<game::Grenade>()->GrenadeLitSprite);
  w.runTo(6);
  EXPECT_EQ(w.named("Explosion(Clone)").size(), 1u);
  EXPECT_FALSE(item);
}

TEST(GrenadeRows, ASecondPressWhileTheFuseBurnsStillGivesOneBlast) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n9 key down E\n10 key up E\n");
  shortFuse(w, "Grenade", "Grenade");
  // The second press comes four frames after the first. A second blast would appear while the
  // first is still in the scene, so it would raise the peak to 2.
  EXPECT_EQ(mostAtOnce(w, "Explosion(Clone)", 70), 1u);
}

TEST(GrenadeRows, AGrenadeRemovedBeforeTheFuseEndsNeverGoesOff) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n");
  GameObject& grenade = shortFuse(w, "Grenade", "Grenade");
  // About five of the fuse's 30 frames have burned here, so the grenade is removed while its
  // routine is still waiting.
  w.runTo(10);
  w.scene().destroy(grenade);
  EXPECT_EQ(mostAtOnce(w, "Explosion(Clone)", 70), 0u);
}

TEST(GrenadeRows, AnItemNamedGrenadeWithoutAFuseLogs) {
  SandboxWorld w("3 mouse world 0 0\n5 key down E\n6 key up E\n");
  // The object has the word Grenade in its name but is built from the crate template, so
  // activation finds no Grenade component and must log that instead of using a null pointer.
  w.place("Crate", "Grenade box", {0, 0}).addComponent<game::InteractableObject>();
  w.runTo(6);
  EXPECT_TRUE(w.engine().log().contains("no Grenade to light"));
}

}  // namespace
}  // namespace pz::test
