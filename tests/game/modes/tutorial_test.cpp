// The tutorial in its real scenes: each held-back step opens on its own condition and not before,
// the continue button, the faded buttons, the head joint, and the end that marks the tutorial done.

#include <filesystem>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/common/ValueHolder.h"
#include "game/modes/TutorialText.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/ToolBar.h"
#include "tests/game/modes/mode_scene.h"

namespace pz::test {
namespace {

using game::TutorialText;
using game::ValueHolder;

// Checks the tutorial by jumping to a step, doing what that step waits for, and seeing whether
// Return moves on. The Tutorial class holds the loaded world and the TutorialText, and its enter
// goes through DoDialogUp so that the work done on entering a step really happens. Conditions are
// met through simulated input, objects with particular names, ValueHolder's static flags or the
// toolbar. Layout turns widgets into window rectangles for the tests on what covers what. The
// object at this path carries the text, the voice clips' audio source and the TutorialText itself.
constexpr const char* kLine = "Canvas/Dialogue/Line";

class Tutorial {
 public:
  explicit Tutorial(const std::string& path = "Worlds/Tutorial", DeviceType device = DeviceType::Desktop)
      : s(modeScene(path, device)), tut(s.on<TutorialText>(kLine)) {}

  Input& input() { return *s.engine().get<Input>(); }
  /// Enters step as the dialogue does, from the step before it.
  void enter(int step) {
    // DoDialogUp raises the id by one, so enter(8) sets 7 and arrives at 8. The steps skipped this
    // way are never entered, and a test must not count on their effects.
    tut.textId = step - 1;
    tut.DoDialogUp();
    s.frames(1);
    // A failed ASSERT leaves this helper and not the calling test, which then runs on from the
    // wrong step.
    ASSERT_EQ(tut.textId, step);
  }
  /// Presses Return for one frame; true when the step moved on.
  bool pressReturn() {
    const int before = tut.textId;
    // Down and up are both sent before the frame, so the key is not left held and the next call is
    // a new press.
    input().pressKey(Key::Return, true);
    input().pressKey(Key::Return, false);
    s.frames(1);
    // Any change of the id during the frame counts, whatever caused it.
    return tut.textId != before;
  }
  /// Grabs the body at world point at with the primary button and holds it for a few frames.
  void dragAt(Vec2 at) {
    Camera* camera = Camera::main(s.scene());
    ASSERT_NE(camera, nullptr);
    // Input takes window positions, so the world point goes through the main camera first.
    input().setMousePosition(camera->worldToScreen({at.x, at.y, 0}).xy());
    // The button is left down on return; a test that needs a release has to send it itself.
    input().pressMouseButton(0, true);
    s.frames(3);
  }
  Vec2 dollAt() { return s.scene().find("Doll")->transform().position().xy(); }
  std::string text() { return s.on<Text>(kLine).text; }
  float alphaOf(const std::string& path) { return s.on<Image>(path).color.a; }

  SandboxWorld s;
  // Belongs to the scene inside s, so s must be declared first, and it must not be used once the
  // menu has replaced that scene.
  TutorialText& tut;
};

TEST(TutorialScenes, BothStartAtTheFirstStepWithEveryLineAndClip) {
  for (auto [path, device] :
       {std::pair{"Worlds/Tutorial", DeviceType::Desktop}, std::pair{"Worlds/Tutorial Andoid", DeviceType::Handheld}}) {
    SCOPED_TRACE(path);
    Tutorial t(path, device);
    EXPECT_EQ(t.tut.textId, 0);
    // Ids start at 0, so 23 entries cover steps 0 to 22.
    ASSERT_GE(t.tut.strings.size(), 23u);
    ASSERT_GE(t.tut.audioClips.size(), 23u);
    for (const auto& clip : t.tut.audioClips) EXPECT_NE(clip, nullptr);
    EXPECT_EQ(t.text(), t.tut.strings[0]);
    EXPECT_TRUE(t.s.on<AudioSource>(kLine).isPlaying()) << "the first clip plays on start";
    EXPECT_TRUE(t.s.on<InputField>("Canvas/ItemField").readOnly);
    EXPECT_EQ(t.s.logLines("[error]"), 0);
    // The continue button calls the dialogue without asking for the permission.
    t.tut.allowedToContinue = false;
    t.s.on<Button>("ContinueButton").click();
    t.s.frames(1);
    EXPECT_EQ(t.tut.textId, 1);
    EXPECT_EQ(t.text(), t.tut.strings[1]);
  }
}

TEST(TutorialSteps, OpenSteps0To2AdvanceOnReturn) {
  Tutorial t;
  // Return leaves step 0 at once, and arriving at step 1 takes the permission away again.
  EXPECT_TRUE(t.pressReturn());
  EXPECT_EQ(t.tut.textId, 1);
  EXPECT_FALSE(t.tut.allowedToContinue);
  EXPECT_FALSE(t.pressReturn()) << "step 1 waits for a drag";
}

TEST(TutorialSteps, EachHeldStepOpensOnItsConditionAndNotBefore) {
  struct Case {
    int step;
    const char* what;
    std::function<void(Tutorial&)> almost;  // something close that must not open the step
    // Runs after almost in the same tutorial, so it may build on what almost has already done.
    std::function<void(Tutorial&)> satisfy;
  };
  auto nothing = [](Tutorial&) {};
  const Case cases[] = {
      {1, "a drag",
       [](Tutorial& t) {
         t.dragAt({t.dollAt().x + 4, 3});
       },  // pressed over empty sky
       [](Tutorial& t) { t.dragAt(t.dollAt()); }},
      {3, "the right button",
       [](Tutorial& t) {
         // Index 1 is the right button; index 2 is the near miss.
         t.input().pressMouseButton(2, true);
         t.s.frames(1);
       },
       [](Tutorial& t) {
         t.input().pressMouseButton(1, true);
         t.s.frames(1);
       }},
      {4, "a drag", nothing, [](Tutorial& t) { t.dragAt(t.dollAt()); }},
      {8, "a Colt Python",
       [](Tutorial& t) {
         // The revolver's name must match exactly: neither the clone suffix nor lower case opens
         // the step.
         t.s.scene().create("Colt Python(Clone)");
         t.s.scene().create("colt python");
         t.s.frames(1);
       },
       [](Tutorial& t) {
         t.s.scene().create("Colt Python");
         t.s.frames(1);
       }},
      {9, "a bullet",
       [](Tutorial& t) {
         // For the bullet it is the other way round: the name without the clone suffix does not
         // count.
         t.s.scene().create("PistolBullet");
         t.s.frames(1);
       },
       [](Tutorial& t) {
         t.s.scene().create("PistolBullet(Clone)");
         t.s.frames(1);
       }},
      {12, "flip and random",
       [](Tutorial& t) {
         // One of the two flags is not enough. The satisfying half sets just the other one and
         // relies on this one still being set.
         ValueHolder::hasFlipped = true;
         t.s.frames(1);
       },
       [](Tutorial& t) {
         ValueHolder::hasRandomed = true;
         t.s.frames(1);
       }},
      {15, "the delete tool",
       [](Tutorial& t) {
         // Choosing another tool must not count as choosing the delete tool.
         t.s.on<game::ToolBar>("Canvas/ToolBar").paintBucket();
         t.s.frames(1);
       },
       [](Tutorial& t) {
         t.s.on<game::ToolBar>("Canvas/ToolBar").deleteTool();
         t.s.frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " waits for " << c.what);
    // A new tutorial for each case, so that an object or a permission from one step cannot open
    // the next.
    Tutorial t;
    t.enter(c.step);
    EXPECT_FALSE(t.tut.allowedToContinue);
    EXPECT_FALSE(t.pressReturn());
    c.almost(t);
    // Return is tried once before anything was done and again after the near miss; both must leave
    // the step where it is.
    EXPECT_FALSE(t.pressReturn());
    c.satisfy(t);
    EXPECT_TRUE(t.tut.allowedToContinue);
    EXPECT_TRUE(t.pressReturn());
    EXPECT_EQ(t.tut.textId, c.step + 1);
    // The text has to follow the id: opening step 8 must show strings[9].
    EXPECT_EQ(t.text(), t.tut.strings[static_cast<std::size_t>(c.step + 1)]);
  }
}

TEST(TutorialSteps, ConditionsOfOtherStepsDoNotOpenAStep) {
  Tutorial t;
  t.enter(9);
  // At step 9, which waits for a bullet, the conditions of steps 8, 12, 15 and 3 are met one after
  // another.
  t.s.scene().create("Colt Python");
  ValueHolder::hasFlipped = ValueHolder::hasRandomed = true;
  t.s.on<game::ToolBar>("Canvas/ToolBar").deleteTool();
  t.input().pressMouseButton(1, true);
  t.s.frames(2);
  EXPECT_FALSE(t.pressReturn());
}

TEST(TutorialSteps, TheSearchFieldBecomesEditableAtStep8) {
  Tutorial t;
  t.enter(7);
  EXPECT_TRUE(t.s.on<InputField>("Canvas/ItemField").readOnly);
  // The field is unlocked on entering step 8, so the check at step 7 shows that it was still
  // locked just before.
  t.enter(8);
  EXPECT_FALSE(t.s.on<InputField>("Canvas/ItemField").readOnly);
}

TEST(TutorialSteps, Step6OpensFifteenSecondsAfterItIsShown) {
  Tutorial t;
  t.enter(6);
  // With the one frame inside enter this is about 14.82 s, still short of 15; the 0.4 s below
  // bring it to about 15.22 s.
  t.s.seconds(14.8f);
  EXPECT_FALSE(t.tut.allowedToContinue);
  EXPECT_TRUE(t.tut.startedTimer);
  t.s.seconds(0.4f);
  EXPECT_TRUE(t.tut.allowedToContinue);
  EXPECT_TRUE(t.pressReturn());
}

TEST(TutorialSteps, AnOpenedStepStaysOpenAfterItsConditionGoes) {
  Tutorial t;
  t.enter(9);
  GameObject& bullet = t.s.scene().create("PistolBullet(Clone)");
  // The bullet has to exist for one frame so that the step sees it; after that the permission must
  // hold without it.
  t.s.frames(1);
  t.s.scene().destroy(bullet);
  t.s.frames(2);
  EXPECT_TRUE(t.pressReturn());
}

TEST(TutorialSteps, TheContinueButtonSitsOneUnitHigherWhileReturnIsAccepted) {
  Tutorial t;
  auto buttonAt = [&] { return t.s.scene().find("ContinueButton")->transform().position(); };
  EXPECT_NEAR(buttonAt().y, -4.6f, 1e-4);
  EXPECT_NEAR(buttonAt().x, 7.4f, 1e-4);
  // Step 0 accepts Return and step 1 does not, so this press takes the button from its upper
  // place, -4.6, to its lower one, -5.6.
  t.pressReturn();
  // One more frame lets the button follow the changed permission.
  t.s.frames(1);
  EXPECT_NEAR(buttonAt().y, -5.6f, 1e-4);
}

TEST(TutorialSteps, TheFadedButtonsBecomeOpaqueAtSteps6And11) {
  Tutorial t;
  const char* first[] = {"Canvas/buttonLeft", "Canvas/buttonRight"};
  const char* second[] = {"Canvas/buttonRandom", "Canvas/buttonFlip"};
  for (const char* b : first) EXPECT_LT(t.alphaOf(b), 1) << b;
  t.enter(6);
  for (const char* b : first) EXPECT_EQ(t.alphaOf(b), 1) << b;
  for (const char* b : second) EXPECT_LT(t.alphaOf(b), 1) << b;
  // Entered straight from 6: each of the two steps brings out its own pair of buttons.
  t.enter(11);
  for (const char* b : second) EXPECT_EQ(t.alphaOf(b), 1) << b;
}

TEST(TutorialSteps, TearingOffTheHeadAtStep19MovesOnInTheSameFrame) {
  Tutorial t;
  auto& joint = t.s.on<Joint2D>("Doll/head");
  // Until step 19 the joint cannot break, so the head cannot come off early. Entering the step
  // lowers the limit to 10.
  EXPECT_TRUE(std::isinf(joint.breakForce()));
  // Without this wait, the doll's first movements could load the joint just as its limit drops.
  t.s.frames(10);  // the doll settles
  t.enter(19);
  EXPECT_EQ(joint.breakForce(), 10);
  EXPECT_FALSE(t.pressReturn());
  t.s.frames(30);
  EXPECT_EQ(t.tut.textId, 19) << "the head holds while nobody pulls";
  t.s.scene().find("Doll/head")->getComponent<Rigidbody2D>()->addForce({0, 40}, ForceMode2D::Impulse);
  // Bounds the wait: with the count at 100, pulledIn is 101 and the loop gives up at 106, after
  // six frames, so a joint that never breaks fails the test instead of hanging it.
  const long long pulledIn = t.s.engine().clock().frameCount + 1;
  while (t.tut.textId == 19 && t.s.engine().clock().frameCount < pulledIn + 5) t.s.frames(1);
  EXPECT_EQ(t.tut.textId, 20);
  EXPECT_TRUE(t.tut.allowedToContinue);
  auto& audio = t.s.on<AudioSource>(kLine);
  EXPECT_EQ(audio.clip, t.tut.audioClips[20]);
  EXPECT_TRUE(audio.isPlaying());
  t.s.frames(1);
  EXPECT_EQ(t.s.scene().find("Doll/head")->getComponent<Joint2D>(), nullptr) << "the broken joint is gone";
}

TEST(TutorialEnd, ReturnAtStep20MarksTheTutorialDoneAndOpensTheMenu) {
  Tutorial t;
  t.enter(20);
  // Reaching step 20 writes nothing; it is Return that stores the preference.
  EXPECT_FALSE(t.s.engine().preferences().hasKey("doneTutorial"));
  t.pressReturn();
  EXPECT_EQ(t.s.engine().preferences().getInt("doneTutorial"), 1);
  // One more frame is given for the change of scene before the path is read.
  t.s.frames(1);
  EXPECT_EQ(t.s.scene().path(), "Worlds/Menu");
}

TEST(TutorialEnd, AFinishedTutorialIsSkippedAtTheNextLaunch) {
  // The process id in the name keeps test runs at the same time out of each other's preferences.
  const auto dir = std::filesystem::temp_directory_path() / ("pz_modes_launch_" + std::to_string(::getpid()));
  // Leftovers of an earlier run would make the first launch open the menu.
  std::filesystem::remove_all(dir);
  for (const char* expected : {"Worlds/Tutorial", "Worlds/Menu"}) {
    SCOPED_TRACE(expected);
    // Built anew in each pass on the same directory, so the second engine knows of the first only
    // what was saved there.
    TestEngine t(TestEngineOptions{.persistentDir = dir});
    // These settings are static and outlive an engine, unlike in a real new launch, so they are
    // reset by hand.
    ValueHolder::resetSettings();
    ASSERT_TRUE(t->loadBootScene());
    t.frames(2);
    ASSERT_EQ(t->scene().path(), expected);
    if (t->scene().path() != "Worlds/Tutorial") continue;
    auto* tut = t->scene().find(kLine)->getComponent<TutorialText>();
    tut->textId = 19;
    // From 19 this enters step 20; the second call is the one that finishes the tutorial.
    tut->DoDialogUp();
    tut->DoDialogUp();  // the continue button at step 20
    t.frames(1);
    EXPECT_EQ(t->scene().path(), "Worlds/Menu");
  }
  std::filesystem::remove_all(dir);
}

TEST(TutorialEnd, ReturnAtStep21OrPastItOpensTheMenuWithoutMarkingIt) {
  // Step 21 is reached by the timer, which does not mark the tutorial done; its own timer moves
  // on to 22, the last step the content has.
  for (int step : {21, 22}) {
    SCOPED_TRACE(step);
    Tutorial t;
    // Written straight in without DoDialogUp, so the work done on entering the step does not run.
    t.tut.textId = step;
    // Leaves just the lines of this press for the check on errors below.
    t.s.engine().log().clearRecent();
    t.pressReturn();
    t.s.frames(1);
    EXPECT_EQ(t.s.scene().path(), "Worlds/Menu");
    EXPECT_FALSE(t.s.engine().preferences().hasKey("doneTutorial"));
    EXPECT_FALSE(t.s.engine().log().contains("[error] TutorialText")) << "no step past the last is entered";
  }
}

TEST(TutorialEnd, Step20And21MoveOnByThemselvesAfter18And7Seconds) {
  Tutorial t;
  t.enter(20);
  // With the frame inside enter this is still short of 18 s; the next 0.4 s pass the mark at about
  // 18.2 s.
  t.s.seconds(17.8f);
  EXPECT_EQ(t.tut.textId, 20);
  t.s.seconds(0.4f);
  EXPECT_EQ(t.tut.textId, 21);
  EXPECT_EQ(t.s.on<AudioSource>(kLine).clip, t.tut.audioClips[21]);
  t.s.seconds(6.8f);
  EXPECT_EQ(t.tut.textId, 21) << "a timed advance does not start the next timer";
}

TEST(TutorialFaults, AMissingPartIsOneErrorLineAndNoCrash) {
  TestEngine e;
  GameObject& o = e->scene().create("Line");
  o.addComponent<Text>();
  auto& tut = o.addComponent<TutorialText>();
  // One text and no clips, so step 0 already lacks its clip and step 1 lacks both.
  tut.strings = {"only one line"};
  e.frames(3);
  EXPECT_TRUE(e->log().contains("TutorialText: no clip for step 0"));
  EXPECT_TRUE(e->log().contains("TutorialText: no dragger"));
  int lines = 0;
  // Adds one for each matching line; three frames have run, so a message repeated per frame would
  // count more than one.
  for (const auto& l : e->log().recent()) lines += l.find("no dragger") != std::string::npos;
  EXPECT_EQ(lines, 1) << "written once, not every frame";
  tut.DoDialogUp();  // into step 1, which has no text or clip
  e.frames(1);
  // The id still moves on, though index 1 lies past the end of the strings.
  EXPECT_EQ(tut.textId, 1);
}

/// Window rectangles of the tutorial's widgets.
struct Layout {
  explicit Layout(Tutorial& tour) : t(tour), ui(*tour.s.engine().get<UISystem>()) {}
  // Throws when the object or its rectangle is missing, which ends the test with the path in the
  // message; an empty rectangle would overlap nothing and let the checks pass.
  Rect of(const std::string& path) {
    GameObject* obj = t.s.scene().find(path);
    if (!obj) throw std::runtime_error("no object " + path);
    std::optional<Rect> r = ui.screenRectOf(*obj);
    if (!r) throw std::runtime_error("no screen rectangle for " + path);
    return *r;
  }
  static bool overlap(Rect a, Rect b) {
    const Rect c = a.intersect(b);
    // Rectangles that merely touch do not count: one from x 0 to 10 and one from 10 to 20 share a
    // width of 0.
    return c.w > 0 && c.h > 0;
  }
  Tutorial& t;
  UISystem& ui;
};

struct Device {
  const char* path;
  DeviceType type;
};
// Each scene goes with the kind of device it is loaded for; the tests that loop over these check
// both layouts.
constexpr Device kDevices[] = {{"Worlds/Tutorial", DeviceType::Desktop},
                               {"Worlds/Tutorial Andoid", DeviceType::Handheld}};

TEST(TutorialScenes, OnATabletTheContinueButtonLeavesTheTimeTogglesAndHintInSight) {
  Tutorial t("Worlds/Tutorial Andoid", DeviceType::Handheld);
  Layout layout(t);
  for (bool allowed : {true, false}) {  // the button's two places
    SCOPED_TRACE(allowed);
    // Set by hand, since the button takes its place from the permission on the next frame,
    // whatever the step.
    t.tut.allowedToContinue = allowed;
    t.s.frames(1);
    const Rect button = layout.of("ContinueButton");
    for (const char* other : {"Canvas/TimeControls/StopToggle", "Canvas/TimeControls/SlowToggle", "Canvas/Hints"})
      EXPECT_FALSE(Layout::overlap(button, layout.of(other))) << other;
  }
  EXPECT_NE(t.s.on<Text>("Canvas/Hints").text, "");                                        // the touch hint is shown...
  EXPECT_FALSE(Layout::overlap(layout.of("Canvas/Hints"), layout.of("Canvas/Dialogue")));  // ...in sight
}

TEST(TutorialScenes, TheContinueButtonStaysWhollyOnScreenInBothPlaces) {
  for (const Device& d : kDevices) {
    SCOPED_TRACE(d.path);
    Tutorial t(d.path, d.type);
    Layout layout(t);
    const Rect view = Camera::main(t.s.scene())->viewport();
    for (bool allowed : {true, false}) {
      SCOPED_TRACE(allowed);
      t.tut.allowedToContinue = allowed;
      t.s.frames(1);
      const Rect button = layout.of("ContinueButton");
      const Rect seen = button.intersect(view);
      // Compares areas: a button of 100 by 40 with 2 pixels cut from its width would show 3920 of
      // its 4000 and fail, while the tolerance of 1 allows for rounding.
      EXPECT_NEAR(seen.w * seen.h, button.w * button.h, 1) << "part of the button is off screen";
    }
  }
}

TEST(TutorialScenes, TheDialogueBoxHidesNothingTheStepsAskFor) {
  for (const Device& d : kDevices) {
    SCOPED_TRACE(d.path);
    Tutorial t(d.path, d.type);
    // The lowered bar is the case that matters, because its buttons are then on screen and could
    // lie under the box.
    t.s.on<game::ToolBar>("Canvas/ToolBar").gameObject().transform().setLocalPosition({0, 0, 0});  // bar down
    t.s.frames(1);
    Layout layout(t);
    const Rect box = layout.of("Canvas/Dialogue");
    for (const char* w : {"Canvas/buttonLeft", "Canvas/buttonRight", "Canvas/ItemField", "Canvas/buttonRandom",
                          "Canvas/buttonFlip", "Canvas/buttonReload", "Canvas/Skip", "ContinueButton",
                          "Canvas/ToolBar/dragButton", "Canvas/ToolBar/deleteButton", "Canvas/ToolBar/activateButton"})
      EXPECT_FALSE(Layout::overlap(box, layout.of(w))) << w;
    // The search results drop below the field: a list of a few names stays beside the box.
    Rect results = layout.of("Canvas/ItemField");
    // Screen y grows downwards, so a larger height reaches down from the field: one 30 high
    // becomes 150.
    results.h *= 5;
    EXPECT_FALSE(Layout::overlap(box, results)) << "the search results";
    // The ground and the band above it, where the dolls and the revolver land.
    Camera& camera = *Camera::main(t.s.scene());
    const Vec3 groundBandTop = camera.worldToScreen({0, -0.5f, 0});
    // The box must end above this height on the screen, so its bottom has the smaller y.
    EXPECT_LT(box.bottom(), groundBandTop.y);
    const Vec3 head = camera.worldToScreen(t.s.scene().find("Doll/head")->transform().position());
    EXPECT_LT(box.bottom(), head.y);
  }
}

TEST(TutorialSteps, Step19PointsAtTheFirstDollUntilItsHeadComesOff) {
  for (const Device& d : kDevices) {
    SCOPED_TRACE(d.path);
    Tutorial t(d.path, d.type);
    ASSERT_TRUE(t.tut.headMarker);
    GameObject& marker = *t.tut.headMarker;
    t.s.frames(10);
    EXPECT_FALSE(marker.activeSelf()) << "no marker before the step";
    // The step just before is entered too, to show that the marker belongs to 19 and not to the
    // later steps in general.
    t.enter(18);
    EXPECT_FALSE(marker.activeSelf());
    t.enter(19);
    t.s.frames(1);
    ASSERT_TRUE(marker.activeSelf());
    const Vec3 head = t.s.scene().find("Doll/head")->transform().position();
    const Vec3 at = marker.transform().position();
    // The marker has to stand over the head sideways and between 0.4 and 1.2 units above its
    // centre.
    EXPECT_NEAR(at.x, head.x, 0.01f);
    EXPECT_GT(at.y, head.y + 0.4f) << "above the head, not over it";
    EXPECT_LT(at.y, head.y + 1.2f);
    t.s.scene().find("Doll/head")->getComponent<Rigidbody2D>()->addForce({0, 40}, ForceMode2D::Impulse);
    // Waits six frames at most for the joint to break, and stops as soon as the step has moved on.
    for (int i = 0; i < 6 && t.tut.textId == 19; ++i) t.s.frames(1);
    ASSERT_EQ(t.tut.textId, 20);
    t.s.frames(1);
    EXPECT_FALSE(marker.activeSelf()) << "the marker goes with the head";
  }
}

TEST(TutorialSteps, OnATouchScreenStep3OpensOnASpawnWithTheSpawnTool) {
  Tutorial t("Worlds/Tutorial Andoid", DeviceType::Handheld);
  t.enter(3);
  EXPECT_FALSE(t.pressReturn());
  t.s.on<game::ToolBar>("Canvas/ToolBar").spawnTool();
  Camera* camera = Camera::main(t.s.scene());
  t.input().setMousePosition(camera->worldToScreen({3, -2, 0}).xy());
  // Press and release get a frame each, so the game sees a whole tap at the chosen point.
  t.input().pressMouseButton(0, true);
  t.s.frames(1);
  t.input().pressMouseButton(0, false);
  t.s.frames(1);
  EXPECT_TRUE(t.tut.allowedToContinue) << "a touch spawn is the step's task";
  EXPECT_TRUE(t.pressReturn());
}

}  // namespace
}  // namespace pz::test
