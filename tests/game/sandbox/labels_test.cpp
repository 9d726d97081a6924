// Words for what the pictures mean: tool names on hover, the selected tool on the pull tab, the
// hint line, and the console that sends on Return and opens clear of the hint line.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/progress/console.h"
#include "game/sandbox/ToolBar.h"
#include "game/sandbox/ToolLabels.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::ToolLabels;

// Finds a UI object's screen rectangle by scene path. A wrong path throws with its name, so the
// test stops with a readable message instead of a null dereference. The object must have a screen
// rectangle, because the result is dereferenced at once.
Rect rectOf(SandboxWorld& s, const std::string& path) {
  GameObject* obj = s.scene().find(path);
  if (!obj) throw std::runtime_error("no object " + path);
  return *s.engine().get<UISystem>()->screenRectOf(*obj);
}

// Both sides must be greater than zero, so rectangles that only share an edge do not count as
// overlapping.
bool overlap(Rect a, Rect b) {
  const Rect c = a.intersect(b);
  return c.w > 0 && c.h > 0;
}

// Parallel to kNames: entry i is the button's object name here and its expected tip there. The
// loop below runs over this table's length and indexes both, so a new tool needs an entry at the
// same place in each.
constexpr const char* kTools[] = {"dragButton",    "deleteButton", "paintButton",
                                  "textureButton", "spawnButton",  "activateButton"};
constexpr const char* kNames[] = {"Drag", "Delete", "Paint", "Texture", "Spawn", "Activate"};

TEST(ToolLabels, EachToolButtonShowsItsNameWhileThePointerIsOverIt) {
  SandboxWorld s;
  s.toolBar().gameObject().transform().setLocalPosition({0, 0, 0});  // the bar dropped into view
  s.frames(1);
  auto& labels = *s.scene().find("Canvas/ToolBar")->getComponent<ToolLabels>();
  Input& input = *s.engine().get<Input>();
  for (std::size_t i = 0; i < std::size(kTools); ++i) {
    SCOPED_TRACE(kNames[i]);
    const std::string path = std::string("Canvas/ToolBar/") + kTools[i];
    input.setMousePosition(rectOf(s, path).centre());
    s.frames(2);
    ASSERT_TRUE(labels.tipPanel->activeSelf());
    EXPECT_EQ(labels.tip->text, kNames[i]);
    const Rect tip = rectOf(s, "Canvas/ToolBar/Tip");
    EXPECT_NEAR(tip.centre().x, rectOf(s, path).centre().x, 1) << "under its own button";
    // The inner loop includes the hovered button itself, so the tip must clear all six, the one it
    // names as well.
    for (const char* other : kTools) EXPECT_FALSE(overlap(tip, rectOf(s, std::string("Canvas/ToolBar/") + other)));
    EXPECT_FALSE(overlap(tip, rectOf(s, "Canvas/ToolBar/Tab"))) << "nor the pull tab";
  }
  input.setMousePosition({640, 500});  // away over the world
  s.frames(2);
  EXPECT_FALSE(labels.tipPanel->activeSelf());
}

TEST(ToolLabels, ThePullTabSaysWhichToolIsSelected) {
  SandboxWorld s;
  s.frames(1);
  const Text& tab = *s.scene().find("Canvas/ToolBar/Tab/Label")->getComponent<Text>();
  EXPECT_EQ(tab.text, "Tools: Drag");
  // Each tool change is followed by a frame before the label is read again. With no tool selected
  // the text is the bare "Tools", without the colon.
  s.toolBar().deleteTool();
  s.frames(1);
  EXPECT_EQ(tab.text, "Tools: Delete");
  s.toolBar().allOff();
  s.frames(1);
  EXPECT_EQ(tab.text, "Tools");
}

TEST(Hints, TheHintLineNamesActivateAndTheConsoleWhereThereIsOne) {
  for (const char* path : {"Worlds/Default", "Worlds/Points", "Worlds/Tutorial"}) {
    SCOPED_TRACE(path);
    SandboxWorld s;
    s.engine().loadScene(path);
    s.frames(2);
    const std::string hints = s.scene().find("Canvas/Hints")->getComponent<Text>()->text;
    EXPECT_NE(hints.find("E: activate"), std::string::npos);
    // Only the sandbox has a console: elsewhere Tab is not promised.
    const bool console = s.scene().find("ConsoleCanvas") != nullptr;
    // Comparing two booleans checks both directions: a scene with a console must mention Tab, and
    // a scene without one must not.
    EXPECT_EQ(hints.find("Tab: console") != std::string::npos, console);
  }
}

TEST(Console, ItOpensClearOfTheHintLineAndSendsOnReturn) {
  // Tab opens the console at frame 4, and the checks at frame 7 see it open and still
  // empty-handed. The text arrives at 8 and Return at 9, so frame 12 shows the result of the send.
  SandboxWorld s("4 key down Tab\n5 key up Tab\n8 text \"help\"\n9 key down Return\n10 key up Return\n");
  s.runTo(7);
  auto& panel = *s.scene().find("ConsoleCanvas/Console")->getComponent<game::console>();
  ASSERT_TRUE(panel.enabledc);
  EXPECT_FALSE(overlap(rectOf(s, "ConsoleCanvas/Console"), rectOf(s, "Canvas/Hints")));
  InputField& field = *panel.input;
  EXPECT_TRUE(field.isFocused()) << "opening puts the keyboard in the field";
  s.runTo(12);
  EXPECT_EQ(panel.log->text, "no.") << "Return sent the command";
  EXPECT_FALSE(field.isFocused()) << "editing ends with the send, so the game's keys act again";
}

}  // namespace
}  // namespace pz::test
