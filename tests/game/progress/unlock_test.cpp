// The unlock step and the achievement pop-up, on the boot scene's "ValueHolder" and "CanvasAch".

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/progress/achUnlockUI.h"
#include "game/progress/unlock.h"
#include "tests/support/boot_helpers.h"

namespace pz::test {
namespace {

using game::achManager;
using game::unlockAchievement;

// Each call makes a new sprite, so comparing pointers tells two icons apart even if their names
// match. The 2 by 2 texture is just enough to build one.
std::shared_ptr<Sprite> icon(const char* name) {
  auto s = std::make_shared<Sprite>(std::make_shared<Texture>(2, 2));
  s->name = name;
  return s;
}

// Plain pointers into the canvas, which owns both components; they are good only as long as it
// lives.
struct PopUp {
  Animator* animator = nullptr;
  Image* image = nullptr;
};

// Finds the canvas afresh on each call, so a test can compare the result with an earlier one.
// Missing parts are recorded as failures and come back as null, which SetUp turns into a stop.
PopUp popUpOf(Engine& engine) {
  GameObject* canvas = engine.scene().find("CanvasAch");
  EXPECT_NE(canvas, nullptr);
  if (!canvas) return {};
  auto* ui = canvas->getComponent<game::achUnlockUI>();
  EXPECT_NE(ui, nullptr);
  return {canvas->getComponent<Animator>(), ui ? ui->image.get() : nullptr};
}

// Boots a new engine for each test, so flags and pop-up start untouched. The pointers taken in
// SetUp stay usable across scene loads because the holder and the canvas outlive the scene they
// were created in.
class Unlock : public ::testing::Test {
 protected:
  void SetUp() override {
    boot(t);
    holder = holderOf(t.engine());
    ASSERT_NE(holder, nullptr);
    popUp = popUpOf(t.engine());
    ASSERT_NE(popUp.animator, nullptr);
    ASSERT_NE(popUp.image, nullptr);
    // Checked up front, so a renamed animation state fails here instead of in every test that
    // plays it.
    ASSERT_TRUE(popUp.animator->hasState("canvas1"));
  }
  TestEngine t;
  achManager* holder = nullptr;
  PopUp popUp;
};

TEST_F(Unlock, FirstUnlockShowsThePopUpOnceAndTheSecondNone) {
  const auto first = icon("first");
  EXPECT_TRUE(unlockAchievement(t.engine(), &achManager::ach_500obj, first));
  EXPECT_TRUE(holder->ach_500obj);
  EXPECT_EQ(popUp.animator->currentState(), "canvas1");
  EXPECT_TRUE(popUp.animator->isPlaying());
  EXPECT_EQ(popUp.image->sprite, first);

  // Thirty frames are about half a second, which leaves some room above the 0.4 checked below.
  t.frames(30);
  const float playedFor = popUp.animator->stateTime();
  EXPECT_GT(playedFor, 0.4f);
  // A different icon is passed on purpose: if the second call reached the pop-up, the sprite would
  // change.
  EXPECT_FALSE(unlockAchievement(t.engine(), &achManager::ach_500obj, icon("second")));
  EXPECT_TRUE(holder->ach_500obj);
  EXPECT_EQ(popUp.image->sprite, first);                    // icon left alone
  EXPECT_FLOAT_EQ(popUp.animator->stateTime(), playedFor);  // not restarted
}

TEST_F(Unlock, ASecondAchievementWhileThePopUpPlaysRestartsItWithTheNewIcon) {
  unlockAchievement(t.engine(), &achManager::ach_30mins, icon("a"));
  t.frames(20);
  const auto b = icon("b");
  EXPECT_TRUE(unlockAchievement(t.engine(), &achManager::ach_hour, b));
  EXPECT_EQ(popUp.image->sprite, b);
  // Both unlocks play the same state, so its name would prove nothing. Only the time falling back
  // to zero shows the restart.
  EXPECT_FLOAT_EQ(popUp.animator->stateTime(), 0.0f);
}

TEST_F(Unlock, AFlagLoadedTrueShowsNoPopUp) {
  holder->ach_hacker = true;  // as start-up leaves it after reading the file
  const auto before = popUp.image->sprite;
  EXPECT_FALSE(unlockAchievement(t.engine(), &achManager::ach_hacker, icon("x")));
  EXPECT_TRUE(holder->ach_hacker);
  EXPECT_EQ(popUp.image->sprite, before);
  // An empty state name means that nothing has been played since boot.
  EXPECT_EQ(popUp.animator->currentState(), "");
}

TEST_F(Unlock, ThePopUpPlaysOnOverASceneLoadedInTheSameFrame) {
  // Asked for before the unlock with no frame in between, so the pop-up must live through the
  // change of scene.
  t->loadScene("Worlds/Controls");
  unlockAchievement(t.engine(), &achManager::ach_Settings, icon("gear"));
  t.frames(10);
  EXPECT_EQ(t->scene().path(), "Worlds/Controls");
  const PopUp after = popUpOf(t.engine());
  // The same address shows that the canvas was carried over and not built again.
  ASSERT_EQ(after.animator, popUp.animator);  // the same canvas survived
  EXPECT_TRUE(after.animator->isPlaying());
  EXPECT_EQ(holderOf(t.engine()), holder);
}

TEST_F(Unlock, ThePopUpSlidesInStaysAndSlidesOut) {
  GameObject* panel = t->scene().find("CanvasAch/Panel");
  ASSERT_NE(panel, nullptr);
  // Read before the unlock, as the resting place the panel must return to at the end.
  const float hidden = panel->transform().localPosition().y;
  unlockAchievement(t.engine(), &achManager::ach_1000obj, icon("star"));
  t.frames(60);  // one second in: shown
  const float shown = panel->transform().localPosition().y;
  // Down is towards smaller y, and the slide must cover more than 100 units.
  EXPECT_LT(shown, hidden - 100);
  t.frames(60);  // two seconds in: still shown
  EXPECT_FLOAT_EQ(panel->transform().localPosition().y, shown);
  // 60 + 60 + 80 makes 200 frames, a little over three seconds, by which time the animation has
  // ended.
  t.frames(80);  // over: hidden again
  EXPECT_FLOAT_EQ(panel->transform().localPosition().y, hidden);
  EXPECT_FALSE(popUp.animator->isPlaying());
}

TEST(UnlockFaults, WithoutValueHolderNothingIsUnlocked) {
  TestEngine t;
  // This scene is loaded without booting first, so there is no ValueHolder. The unlock then
  // returns false and logs one error.
  t.loadScene("Worlds/Controls");
  t->log().clearRecent();
  EXPECT_FALSE(unlockAchievement(t.engine(), &achManager::ach_hour, nullptr));
  EXPECT_EQ(countLines(t.engine(), "[error]"), 1);
}

TEST(UnlockFaults, WithoutThePopUpCanvasTheFlagIsStillKept) {
  TestEngine t;
  t.loadScene("Worlds/Controls");
  // Supplies the holder by hand under the name the unlock looks for, which leaves only the canvas
  // missing. The result is still true because the flag was newly set, and the missing pop-up costs
  // one error line.
  GameObject& vh = t->scene().create("ValueHolder");
  auto& holder = vh.addComponent<achManager>();
  t->log().clearRecent();
  EXPECT_TRUE(unlockAchievement(t.engine(), &achManager::ach_hour, nullptr));
  EXPECT_TRUE(holder.ach_hour);
  EXPECT_EQ(countLines(t.engine(), "[error]"), 1);
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

TEST_F(Unlock, ThePopUpNamesEachAchievementItUnlocks) {
  const std::pair<bool achManager::*, const char*> cases[] = {
      {&achManager::ach_Settings, "Tinkerer"},   {&achManager::ach_30mins, "Half an Hour"},
      {&achManager::ach_hour, "Dedicated"},      {&achManager::ach_500obj, "Crowded"},
      {&achManager::ach_1000obj, "Mayhem"},      {&achManager::ach_hacker, "Hacker"},
      {&achManager::ach_use_editor, "Inventor"}, {&achManager::ach_better_with_friends, "Better with Friends"}};
  auto* ui = t->scene().find("CanvasAch")->getComponent<game::achUnlockUI>();
  ASSERT_TRUE(ui->subtitle);
  // Every row has its own flag, so each call is a first unlock and must replace the subtitle,
  // although the pop-up from the row before is still playing.
  for (auto [flag, name] : cases) {
    EXPECT_TRUE(unlockAchievement(t.engine(), flag, icon(name)));
    EXPECT_EQ(ui->subtitle->text, name);
  }
}

TEST_F(Unlock, ThePopUpRestsClearOfEveryScenesTitle) {
  for (const char* path : {"Worlds/RagdollChamber", "Worlds/Settings", "Worlds/Achieve", "Worlds/Controls"}) {
    SCOPED_TRACE(path);
    t.loadScene(path);
    unlockAchievement(t.engine(), &achManager::ach_hacker, icon("h"));
    // Locked again at once, because an unlock that finds its flag set shows nothing, and the later
    // scenes would then be measured without a pop-up.
    holder->ach_hacker = false;
    // Forty frames are two thirds of a second, inside the stretch where the panel stands still.
    t.frames(40);  // the pop-up has come down and rests
    UISystem& ui = *t->get<UISystem>();
    const Rect panel = *ui.screenRectOf(*t->scene().find("CanvasAch/Panel"));
    GameObject* title = t->scene().find("Canvas/Title");
    ASSERT_NE(title, nullptr);
    const Rect c = panel.intersect(*ui.screenRectOf(*title));
    // The rectangles overlap only if the shared part has both width and height; touching edges are
    // allowed.
    EXPECT_FALSE(c.w > 0 && c.h > 0) << "the pop-up covers the title";
  }
}

}  // namespace
}  // namespace pz::test
