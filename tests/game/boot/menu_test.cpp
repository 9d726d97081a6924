// The main menu, the settings scene and the title: button operations, settings round trips, the
// settings achievement, the title prefix, the logo spin and the clearing of editor objects.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/boot/YOUSPINMERIGHTROUND.h"
#include "game/boot/plimzotlychangethistext.h"
#include "game/common/ValueHolder.h"
#include "game/progress/achUnlockUI.h"
#include "tests/support/boot_helpers.h"

namespace pz::test {
namespace {

using game::ValueHolder;
using game::YOUSPINMERIGHTROUND;

/// A run that has booted into the menu ("doneTutorial" is 1).
class MenuRun : public ::testing::Test {
 protected:
  // The device is fixed when the TestEngine is built, which happens before SetUp runs, so a
  // derived fixture has to pass it through this constructor.
  explicit MenuRun(DeviceType device = DeviceType::Desktop) : t({.device = device}) {}
  // The preference is written before the boot because it decides whether the run arrives in the
  // menu. If the ASSERT fails, gtest skips the test body.
  void SetUp() override {
    t->preferences().setInt("doneTutorial", 1);
    boot(t);
    ASSERT_EQ(t->scene().path(), "Worlds/Menu");
  }
  // Returns a reference, so it cannot use ASSERT. The EXPECT records the missing path and the
  // throw ends the test. It searches the scene that is current at the time of the call, so a
  // result must not be used after a load has replaced that scene.
  GameObject& object(const std::string& path) {
    GameObject* obj = t->scene().find(path);
    EXPECT_NE(obj, nullptr) << path;
    if (!obj) throw std::runtime_error("no " + path);
    return *obj;
  }
  template <class T>
  T& component(const std::string& path) {
    T* c = object(path).getComponent<T>();
    if (!c) throw std::runtime_error(path + " lacks the component");
    return *c;
  }
  /// Presses a button and runs the frame that carries out the load it asks for.
  void press(const std::string& path) {
    component<Button>(path).click();
    t.frames(1);
  }
  // Looked up again at each call, so it gives the pop-up of whatever scene the test has reached.
  Animator& popUp() { return component<Animator>("CanvasAch"); }
  TestEngine t;
};

// ---- buttons -------------------------------------------------------------------------------------

TEST_F(MenuRun, EveryMenuButtonLoadsItsScene) {
  const std::pair<const char*, const char*> cases[] = {
      {"Canvas/Buttons/Tutorial", "Worlds/Tutorial"},  {"Canvas/Buttons/Chamber", "Worlds/RagdollChamber"},
      {"Canvas/Buttons/Custom", "Worlds/CustomItems"}, {"Canvas/Buttons/Points", "Worlds/Points"},
      {"Canvas/Buttons/Settings", "Worlds/Settings"},  {"Canvas/Buttons/Achievements", "Worlds/Achieve"},
      {"Canvas/Buttons/Controls", "Worlds/Controls"},
  };
  for (const auto& [button, scene] : cases) {
    SCOPED_TRACE(button);
    press(button);
    EXPECT_EQ(t->scene().path(), scene);
    t->loadScene("Worlds/Menu");  // each scene has its own way back; the menu is what matters here
    t.frames(1);
    EXPECT_EQ(t->scene().path(), "Worlds/Menu");
  }
}

TEST_F(MenuRun, EverySceneOfTheMenuHasAButtonBackToIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Worlds/Default", "Canvas/Menu"},        {"Worlds/Tutorial", "Canvas/Skip"},
      {"Worlds/RagdollChamber", "Canvas/Back"}, {"Worlds/CustomItems", "Canvas/Left/Leave"},
      {"Worlds/Points", "Canvas/Back"},         {"Worlds/Settings", "Canvas/Back"},
      {"Worlds/Achieve", "Canvas/Back"},        {"Worlds/Controls", "Canvas/Back"},
  };
  for (const auto& [scene, back] : cases) {
    SCOPED_TRACE(scene);
    // The test engine's own loadScene leaves the scene ready at once, so the button can be pressed
    // on the next line. The engine's loadScene, used in the test above, needs a frame to take
    // effect.
    t.loadScene(scene);
    press(back);
    EXPECT_EQ(t->scene().path(), "Worlds/Menu");
  }
}

TEST_F(MenuRun, TheControlsPageListsEveryKeyButtonAndStick) {
  t.loadScene("Worlds/Controls");
  // Whole label texts are compared, so a reworded caption counts as missing. The check runs one
  // way: extra labels on the page do not fail it.
  std::set<std::string> shown;
  for (const auto& obj : t->scene().objects())
    if (const Text* label = obj->getComponent<Text>()) shown.insert(label->text);
  for (const char* control : {"Left drag",
                              "Right click",
                              "Middle click",
                              "Q",
                              "R, then R",
                              "R, then T",
                              "E",
                              "Space (hold)",
                              "Right Alt (hold)",
                              "Tab",
                              "Left stick",
                              "A (hold)",
                              "B",
                              "X",
                              "Y",
                              "Left Bumper",
                              "Right Bumper",
                              "D-pad left, right",
                              "Left, Right",
                              "C",
                              "Escape",
                              "Ctrl+Z, Ctrl+Y",
                              "F",
                              "1, 2, 3",
                              "S",
                              "W, then W",
                              "Left click"})
    EXPECT_TRUE(shown.count(control)) << control;
}

TEST_F(MenuRun, PlayAsksForTheSandboxAndExitQuits) {
  component<Button>("Canvas/Buttons/Play").click();
  // No frame is run between the click and this check, so the request is seen while it is still
  // waiting and the sandbox is not loaded.
  EXPECT_EQ(t->pendingScene(), "Worlds/Default");
  component<Button>("Canvas/Buttons/Exit").click();
  EXPECT_TRUE(t->quitting());
}

TEST_F(MenuRun, DonateDoesNotStartABrowserInHeadlessRuns) {
  component<Button>("Canvas/Buttons/Donate").click();
  EXPECT_EQ(countLines(t.engine(), "not opening https://example.org/donate"), 1);
  // Compares all error lines with those about the missing achievements file, which a fresh run may
  // log. The counts are equal only if the click added no error of another kind.
  EXPECT_EQ(countLines(t.engine(), "[error]"), countLines(t.engine(), "[error] achievements.pzs not found in"));
}

TEST_F(MenuRun, AClickOnTheSettingsButtonWorksThroughTheWidgets) {
  // A script has to be given when the engine is built, so this test makes a second engine and
  // leaves the fixture's alone. The click is aimed at the button by its path and goes through
  // input, not through Button::click().
  TestEngine clicked(
      {.script = {ScriptEvent{.frame = 4, .type = ScriptEvent::Type::Click, .name = "Canvas/Buttons/Settings"}}});
  clicked->preferences().setInt("doneTutorial", 1);
  boot(clicked);
  clicked.frames(4);
  EXPECT_EQ(clicked->scene().path(), "Worlds/Settings");
}

// Repeats the same boot and keeps the same helpers; the device type is the one difference.
class HandheldMenu : public MenuRun {
 protected:
  HandheldMenu() : MenuRun(DeviceType::Handheld) {}
};

TEST_F(HandheldMenu, TutorialOnATabletLoadsTheTouchTutorial) {
  press("Canvas/Buttons/Tutorial");
  EXPECT_EQ(t->scene().path(), "Worlds/Tutorial Andoid");
}

// ---- achievements of the menu --------------------------------------------------------------------

TEST_F(MenuRun, SettingsGrantsItsAchievementOnceWithItsIcon) {
  // Copied before the press, because the component it is read from belongs to the menu scene,
  // which the press replaces.
  const auto icon = component<YOUSPINMERIGHTROUND>("Menu").achieveImg;
  ASSERT_NE(icon, nullptr);
  press("Canvas/Buttons/Settings");
  // This pointer is used again after two more scene changes, so the test relies on the achievement
  // holder surviving loads.
  game::achManager* h = holderOf(t.engine());
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->ach_Settings);
  EXPECT_EQ(popUp().currentState(), "canvas1");
  auto* ui = object("CanvasAch").getComponent<game::achUnlockUI>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->image->sprite, icon);

  // Four seconds, which must outlast the pop-up. Otherwise the check after the second visit could
  // not tell a new pop-up from the first one still playing.
  t.frames(240);  // the pop-up is over
  EXPECT_FALSE(popUp().isPlaying());
  press("Canvas/Back");
  press("Canvas/Buttons/Settings");
  EXPECT_FALSE(popUp().isPlaying());  // the second visit shows none
  EXPECT_TRUE(h->ach_Settings);
}

TEST_F(MenuRun, CustomGrantsTheEditorAchievement) {
  // The editor achievement uses the menu's second icon field, again copied before the scene that
  // owns it goes.
  const auto icon = component<YOUSPINMERIGHTROUND>("Menu").achieveImg2;
  press("Canvas/Buttons/Custom");
  EXPECT_TRUE(holderOf(t.engine())->ach_use_editor);
  EXPECT_EQ(object("CanvasAch").getComponent<game::achUnlockUI>()->image->sprite, icon);
}

// ---- settings ------------------------------------------------------------------------------------

TEST_F(MenuRun, SettingsShowTheDefaultsAndMenuStoresTheWidgets) {
  press("Canvas/Buttons/Settings");
  // The press has already run the frame that loads the scene. This one lets the scene fill its
  // widgets from the stored settings before they are read.
  t.frames(1);
  Toggle& drag = component<Toggle>("Canvas/Panel/Drag Toggle");
  Toggle& mute = component<Toggle>("Canvas/Panel/Mute Toggle");
  Toggle& fps = component<Toggle>("Canvas/Panel/FPS Toggle");
  Slider& slow = component<Slider>("Canvas/Panel/Slow Slider");
  Slider& volume = component<Slider>("Canvas/Panel/Volume Slider");
  EXPECT_FALSE(drag.isOn);
  EXPECT_FALSE(mute.isOn);
  EXPECT_FALSE(fps.isOn);
  EXPECT_FLOAT_EQ(slow.value, 0.3f);
  EXPECT_FLOAT_EQ(volume.value, 1);
  // The toggle says what it silences: the music that CheckMuted starts, not every sound.
  EXPECT_EQ(component<Text>("Canvas/Panel/Mute Toggle/Label").text, "Mute music");

  // Changes two toggles and both sliders and leaves FPS alone, so the checks below cover both a
  // changed and an untouched value. The widget references end with the scene when Back is pressed.
  drag.pointerClick();
  mute.pointerClick();
  slow.setValue(0.55f);
  volume.setValue(0.25f);
  press("Canvas/Back");
  EXPECT_EQ(t->scene().path(), "Worlds/Menu");
  EXPECT_TRUE(ValueHolder::showDrag);
  EXPECT_TRUE(ValueHolder::muted);
  EXPECT_FALSE(ValueHolder::fpsMode);
  EXPECT_FLOAT_EQ(ValueHolder::timeToSlow, 0.55f);
  EXPECT_FLOAT_EQ(ValueHolder::soundVolume, 0.25f);
  // Goes beyond the stored number to the audio system itself, where the volume has to arrive to
  // have an effect.
  EXPECT_FLOAT_EQ(t.engine().get<AudioSystem>()->masterVolume(), 0.25f) << "every sound is scaled by it";
  // Gives the menu's music its chance to start. Without this frame the silence would prove nothing
  // about muting.
  t.frames(1);
  EXPECT_FALSE(component<AudioSource>("Music").isPlaying());  // muted: the menu music stays silent

  // The widgets show the stored values on the next visit.
  press("Canvas/Buttons/Settings");
  t.frames(1);
  EXPECT_TRUE(component<Toggle>("Canvas/Panel/Drag Toggle").isOn);
  EXPECT_TRUE(component<Toggle>("Canvas/Panel/Mute Toggle").isOn);
  EXPECT_FALSE(component<Toggle>("Canvas/Panel/FPS Toggle").isOn);
  EXPECT_FLOAT_EQ(component<Slider>("Canvas/Panel/Slow Slider").value, 0.55f);
  EXPECT_FLOAT_EQ(component<Slider>("Canvas/Panel/Volume Slider").value, 0.25f);
}

TEST_F(MenuRun, LeavingSettingsWithoutMenuKeepsTheOldValues) {
  press("Canvas/Buttons/Settings");
  t.frames(1);
  component<Toggle>("Canvas/Panel/FPS Toggle").pointerClick();
  // Leaves by calling the method directly instead of pressing Back. The toggle has changed on
  // screen, but this way out does not copy the widgets into ValueHolder.
  component<YOUSPINMERIGHTROUND>("Settings").UncheckedMenu();
  t.frames(1);
  EXPECT_EQ(t->scene().path(), "Worlds/Menu");
  EXPECT_FALSE(ValueHolder::fpsMode);
}

TEST_F(MenuRun, MenuMusicPlaysWhenNotMuted) {
  t.frames(1);
  AudioSource& music = component<AudioSource>("Music");
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(music.loop);
}

// ---- the title -----------------------------------------------------------------------------------

TEST(TitlePrefix, TheDefaultTableHasTheGamesTwentyTwoRows) {
  const auto& rows = game::plimzotlychangethistext::defaultPrefixes();
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows[0], "Plimzotly");
  EXPECT_EQ(rows[10], "ZA WARUDO,");
  EXPECT_EQ(rows[11], "Zobeku o motte");
  EXPECT_EQ(rows[15], "hambergur chiken");
  EXPECT_EQ(rows[21], "Texture and");
  // A newly made component must start out with the same table, so that a scene which sets no rows
  // still has them.
  EXPECT_EQ(game::plimzotlychangethistext().arraymsg, rows);
}

TEST_F(MenuRun, TheTitleShowsARowAndRKeyReloadsWithAFreshOne) {
  const auto& rows = game::plimzotlychangethistext::defaultPrefixes();
  std::set<std::string> seen;
  // Stops once every row has been seen. If the 22 rows are equally likely, the chance that some
  // row is still unseen after 400 loads is about 2 in 10 million, so a failure points to a row
  // that cannot appear.
  for (int i = 0; i < 400 && seen.size() < rows.size(); ++i) {
    const std::string shown = component<Text>("Canvas/Title/Prefix/Label").text;
    ASSERT_NE(std::find(rows.begin(), rows.end(), shown), rows.end()) << shown;
    // At least one and not exactly one, because the log may still hold the line from an earlier
    // load that drew the same row.
    EXPECT_GE(countLines(t.engine(), "[info] " + shown), 1);  // the row goes to the log
    seen.insert(shown);
    // The key is held for one frame and then released, so that each pass of the loop brings a new
    // key-down. A key left down would ask for one reload at most.
    t->get<Input>()->pressKey(Key::R, true);
    t.frames(1);  // R went down: reload asked for
    t->get<Input>()->pressKey(Key::R, false);
    t.frames(1);  // the reload
    ASSERT_EQ(t->scene().path(), "Worlds/Menu");
  }
  EXPECT_EQ(seen.size(), rows.size());  // every row can appear
}

// ---- physics steps -------------------------------------------------------------------------------

TEST_F(MenuRun, TheLogoSpinsByADifferentAmountEachStepNeverBelow5000DegreesPerSecond) {
  Rigidbody2D& body = component<Rigidbody2D>("Logo body");
  // Lets the body start before its first rotation is read, so the first difference measured is a
  // full step.
  t.frames(2);
  std::set<float> steps;
  float last = body.rotation();
  int stepped = 0;
  for (int i = 0; i < 300; ++i) {
    t.frames(1);  // at 1/60 s per frame a frame holds no step or one
    const float now = body.rotation();
    // An unchanged rotation means that the frame held no physics step, so it is passed over and
    // not counted as a turn of zero.
    if (now == last) continue;
    const float turned = now - last;
    // At 0.02 s a step, 5000 degrees a second is 100 degrees and 100000 is 2000. Turns that large
    // can be measured because the rotation keeps growing and does not wrap at 360. The half degree
    // allows for float rounding as the total grows.
    ASSERT_GE(turned, 5000 * 0.02f - 0.5f) << i;
    ASSERT_LE(turned, 100000 * 0.02f + 0.5f) << i;
    steps.insert(turned);
    last = now;
    ++stepped;
  }
  // 300 frames are 5 s, which holds about 250 steps. The limit of 240 leaves room for timing but
  // fails if the logo stops turning for part of the run.
  EXPECT_GE(stepped, 240);
  // A set keeps equal values once, so its size matches the number of steps only if no two turns
  // were the same.
  EXPECT_EQ(steps.size(), std::size_t(stepped));  // a fresh speed every step
}

TEST_F(MenuRun, EditorObjectsAreClearedWhileTheMenuIsActive) {
  t.loadScene("Worlds/Controls");
  GameObject& carried = t->scene().create("Custom build");
  carried.setTag("editor");
  // Without this mark the load itself would remove the object, and its absence from the menu would
  // say nothing about the clearing.
  t->scene().markSurviveLoads(carried);
  t.frames(5);
  EXPECT_NE(t->scene().find("Custom build"), nullptr);  // not the menu: kept
  t.loadScene("Worlds/Menu");
  t.frames(3);
  EXPECT_EQ(t->scene().find("Custom build"), nullptr);
  // Made while the menu is already running, so its removal shows that the clearing goes on and is
  // not done once on arrival.
  GameObject& late = t->scene().create("Late shape");
  late.setTag("editor");
  t.frames(3);
  EXPECT_EQ(t->scene().find("Late shape"), nullptr);
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

TEST_F(MenuRun, EveryMenuButtonHasAnIconOfItsOwnNotAToolsPicture) {
  // Kept outside the loop so that each icon name is compared with those of all the buttons before
  // it.
  std::set<std::string> seen;
  for (const char* button :
       {"Tutorial", "Chamber", "Custom", "Points", "Settings", "Achievements", "Controls", "Donate"}) {
    SCOPED_TRACE(button);
    GameObject* obj = t->scene().find(std::string("Canvas/Buttons/") + button);
    ASSERT_NE(obj, nullptr);
    const Image* icon = nullptr;
    // Calling rfind with position 0 tests whether the name starts with the word, in either
    // spelling. If several children match, the last one is used.
    for (GameObject* child : obj->transform().children())
      if (child->name().rfind("Icon", 0) == 0 || child->name().rfind("icon", 0) == 0)
        icon = child->getComponent<Image>();
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->sprite);
    // The sprite's name must start with "menu_", which is how the test tells a picture made for
    // the menu from one borrowed from a tool.
    EXPECT_EQ(icon->sprite->name.rfind("menu_", 0), 0u) << icon->sprite->name << " is made for another control";
    // The `second` of insert is false when the name is already in the set, so a shared icon fails
    // at the later of the two buttons.
    EXPECT_TRUE(seen.insert(icon->sprite->name).second) << "each button its own";
  }
}

}  // namespace
}  // namespace pz::test
