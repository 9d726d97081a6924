// The pause panel of the sandbox, the points mode and the editor: Escape opens and closes it, time
// stands still while it is up, a click on it reaches nothing in the world, and its buttons work.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/PauseMenu.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::PauseMenu;

// A sandbox world with the chosen scene loaded and its pause menu looked up. The pause pointer
// belongs to the scene present at construction, so a test that loads another scene must not use it
// afterwards. Construction throws when the scene has no PauseMenu.
struct Paused {
  explicit Paused(const char* path) {
    // A SandboxWorld already starts in this scene, so only the others are loaded. The std::string
    // makes this a comparison of text and not of pointers.
    if (std::string(path) != "Worlds/Default") {
      s.engine().loadScene(path);
      s.frames(2);
    }
    pause = s.scene().findComponent<PauseMenu>();
    if (!pause) throw std::runtime_error("no PauseMenu");
  }
  Input& input() { return *s.engine().get<Input>(); }
  // Holds the key for one frame and leaves it up for another, so two taps in a row count as two
  // presses. Each tap therefore advances the world by two frames.
  void tap(Key key) {
    input().pressKey(key, true);
    s.frames(1);
    input().pressKey(key, false);
    s.frames(1);
  }
  bool panelUp() { return pause->panel->activeSelf(); }
  /// Window point at the centre of the object at path.
  Vec2 centreOf(const std::string& path) {
    return s.engine().get<UISystem>()->screenRectOf(*s.scene().find(path))->centre();
  }
  SandboxWorld s;
  PauseMenu* pause = nullptr;
};

// Scenes that share the same pause panel. The tests reach its buttons by fixed paths such as
// PauseMenu/Panel/Main/Resume, so a scene added here needs the same object tree.
constexpr const char* kScenes[] = {"Worlds/Default", "Worlds/Points", "Worlds/CustomItems"};

TEST(PauseMenu, EscapeOpensItStopsTimeAndEscapeOrResumeCloseIt) {
  for (const char* path : kScenes) {
    SCOPED_TRACE(path);
    Paused p(path);
    Clock& clock = p.s.engine().clock();
    EXPECT_FALSE(p.panelUp());
    // A pace other than 1 is needed here: a menu that simply set the scale to 1 on closing would
    // otherwise pass.
    clock.timeScale = 0.3f;  // slowed before the pause
    p.tap(Key::Escape);
    ASSERT_TRUE(p.panelUp());
    EXPECT_LE(clock.timeScale, PauseMenu::kPausedScale);
    p.s.frames(5);
    EXPECT_LE(clock.timeScale, PauseMenu::kPausedScale) << "stays still while open";
    p.tap(Key::Escape);
    EXPECT_FALSE(p.panelUp());
    EXPECT_FLOAT_EQ(clock.timeScale, 0.3f) << "the pace from before comes back";
    p.tap(Key::Escape);
    // Calls the button's click directly, without the pointer, so this covers what Resume does and
    // not whether it can be hit.
    p.s.scene().find("PauseMenu/Panel/Main/Resume")->getComponent<Button>()->click();
    p.s.frames(1);
    EXPECT_FALSE(p.panelUp());
  }
}

TEST(PauseMenu, ControlsShowsTheKeysInThePanelAndBackReturns) {
  for (const char* path : kScenes) {
    SCOPED_TRACE(path);
    Paused p(path);
    p.tap(Key::Escape);
    p.s.scene().find("PauseMenu/Panel/Main/Controls")->getComponent<Button>()->click();
    p.s.frames(1);
    EXPECT_TRUE(p.pause->keysPage->activeSelf());
    EXPECT_FALSE(p.pause->mainPage->activeSelf());
    EXPECT_EQ(p.s.scene().path(), path) << "the world stays";
    p.s.scene().find("PauseMenu/Panel/Keys/Back")->getComponent<Button>()->click();
    p.s.frames(1);
    EXPECT_TRUE(p.pause->mainPage->activeSelf());
    EXPECT_FALSE(p.pause->keysPage->activeSelf());
  }
}

TEST(PauseMenu, MenuLeavesForTheMainMenuWithTimeRunning) {
  for (const char* path : kScenes) {
    SCOPED_TRACE(path);
    Paused p(path);
    p.tap(Key::Escape);
    p.s.scene().find("PauseMenu/Panel/Main/Menu")->getComponent<Button>()->click();
    p.s.frames(2);
    EXPECT_EQ(p.s.scene().path(), "Worlds/Menu");
    // The pause had pushed the scale down to kPausedScale or less; left there, the main menu would
    // start with time standing still.
    EXPECT_EQ(p.s.engine().clock().timeScale, 1);
  }
}

TEST(PauseMenu, AClickOnThePanelGrabsNothingBeneathIt) {
  Paused p("Worlds/Default");
  p.tap(Key::Escape);
  const Vec2 at = p.centreOf("PauseMenu/Panel/Main/Resume");
  Camera& camera = *Camera::main(p.s.scene());
  // Turns the button's centre into a world point so that the crate lies exactly under it. Without
  // the panel in the way, the press below would be over the crate.
  const Vec3 world = camera.screenToWorld({at.x, at.y, 0});
  GameObject& box = p.s.crate(world.xy());
  p.s.frames(1);
  p.input().setMousePosition(at);
  p.input().pressMouseButton(0, true);
  p.s.frames(2);
  EXPECT_FALSE(p.s.drag().dragging) << "the crate under the button stays put";
  p.input().pressMouseButton(1, true);  // and a right click spawns nothing
  // Counted before the next frame runs, which is when a right click would get its chance to spawn
  // something.
  const std::size_t before = p.s.scene().objects().size();
  p.s.frames(1);
  EXPECT_EQ(p.s.scene().objects().size(), before);
  p.input().pressMouseButton(0, false);
  p.input().pressMouseButton(1, false);
  p.s.frames(1);
  EXPECT_NE(box.getComponent<Rigidbody2D>(), nullptr);
}

TEST(PauseMenu, InTheEditorAClickOnThePanelPlacesNoShape) {
  Paused p("Worlds/CustomItems");
  p.tap(Key::Escape);
  // Counted with the panel already open, so only an object placed by the click could change the
  // number.
  const std::size_t before = p.s.scene().findAllWithTag("editor").size();
  p.input().setMousePosition(p.centreOf("PauseMenu/Panel/Main/Controls"));
  p.input().pressMouseButton(0, true);
  p.s.frames(1);
  p.input().pressMouseButton(0, false);
  p.s.frames(1);
  EXPECT_EQ(p.s.scene().findAllWithTag("editor").size(), before);
}

TEST(PauseMenu, TheChamberKeepsEscapeForTheMenu) {
  // The fixture starts in the default scene because its constructor throws where there is no
  // PauseMenu, and the chamber has none. The chamber is loaded afterwards, and the menu is looked
  // up afresh.
  Paused p("Worlds/Default");
  p.s.engine().loadScene("Worlds/RagdollChamber");
  p.s.frames(2);
  EXPECT_EQ(p.s.scene().findComponent<PauseMenu>(), nullptr);
  p.tap(Key::Escape);
  p.s.frames(1);
  EXPECT_EQ(p.s.scene().path(), "Worlds/Menu");
}

}  // namespace
}  // namespace pz::test
