// The widget demo scene loads from content and answers scripted clicks and typing.
#include <gtest/gtest.h>

#include "engine/ui/demo/widget_demo.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/widget_fixture.h"

namespace pz {
namespace {

// Plays a script of numbered clicks, text and a key press against the demo scene, then checks the
// widgets' state, the demo's click counter and status line, and the messages it logged.
TEST(DemoScene, LoadsAndAnswersClicksAndTyping) {
  test::WidgetFixture t(
      "3 click Canvas/Panel/Hello\n"
      "5 click Canvas/Panel/Sound\n"
      "7 click Canvas/Panel/Name\n"
      "9 text \"Zo\xc3\xab\"\n"
      "10 key down Return\n"
      "11 click Canvas/List/Three\n");
  t.engine().loadScene("Demo/Widgets");
  // Fourteen frames carry the run past the last scripted entry, the click at 11, so its effect on
  // the counter is in place before the checks.
  t.frames(14);
  EXPECT_EQ(t.errorsContaining(""), 0) << t.engine().log().recent().back();
  GameObject* demoObj = t.scene().find("Demo");
  // An assertion, since the next line dereferences the object and a missing one would crash
  // instead of failing.
  ASSERT_TRUE(demoObj);
  auto* demo = demoObj->getComponent<WidgetDemo>();
  EXPECT_EQ(demo->clicks, 2);  // Hello and the list's Three
  EXPECT_FALSE(t.scene().find("Canvas/Panel/Sound")->getComponent<Toggle>()->isOn);
  auto* field = t.scene().find("Canvas/Panel/Name")->getComponent<InputField>();
  EXPECT_EQ(field->text, "Zo\xc3\xab");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(t.scene().find("Canvas/Panel/Volume")->getComponent<Slider>()->value, 40);
  EXPECT_EQ(demo->status->text, "hello, clicked 2 times");
  EXPECT_TRUE(t.engine().log().contains("demo: name \"Zo\xc3\xab\""));
  EXPECT_TRUE(t.engine().log().contains("demo: sound <color=yellow>off</color>"));
}

}  // namespace
}  // namespace pz
