// Buttons, toggles and sliders: clicks, values, notifications and state colours.
#include <gtest/gtest.h>

#include "engine/ui/bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/widget_fixture.h"

namespace pz {
namespace {

/// Records, in its update, what the world sees of the pointer each frame.
class PointerProbe : public ComponentOf<PointerProbe> {
 public:
  // Frame numbers at which button 0 went down, in the same count the click scripts use, so the two
  // compare directly.
  std::vector<long long> downFrames;
  std::vector<long long> overWidgetFrames;
  void update() override {
    const long long frame = engine().clock().frameCount;
    if (engine().get<Input>()->getMouseButtonDown(0)) downFrames.push_back(frame);
    if (engine().get<UISystem>()->pointerOverWidget()) overWidgetFrames.push_back(frame);
  }
};

// Plain pointers into the fixture's scene, valid only while that fixture lives.
struct ButtonScene {
  GameObject* canvas;
  GameObject* button;
  Button* control;
  Image* image;
  test::Recorder* recorder;
  // Stays 0 unless a test adds a listener that counts here; the recorder counts the bound
  // operation separately.
  int listened = 0;
};

// Builds a button whose label child is as large as the button itself, so a pointer over the button
// is over the label too. The recorder is created before the binding because the binding refers to
// it.
ButtonScene makeButton(test::WidgetFixture& t) {
  ButtonScene s;
  s.canvas = &t.canvas();
  s.button = &t.widget("Button", *s.canvas, {300, 100});
  s.image = &s.button->addComponent<Image>();
  t.widget("Label", *s.button, {300, 100}).addComponent<Text>().text = "Press";
  s.recorder = &t.scene().create("Recorder").addComponent<test::Recorder>();
  s.control = &s.button->addComponent<Button>();
  s.control->onClick.push_back(test::bind(*s.recorder, "ping"));
  return s;
}

TEST(ButtonClick, ScriptedClickRunsTheBindingOnceAndTheWorldStillSeesThePress) {
  // A script line gives the frame, the action and the target's path by object names.
  test::WidgetFixture t("2 click Canvas/Button\n");
  ButtonScene s = makeButton(t);
  s.control->addListener([&] { ++s.listened; });
  auto& probe = t.scene().create("Probe").addComponent<PointerProbe>();
  t.frames(5);
  EXPECT_EQ(s.recorder->pings, 1);
  EXPECT_EQ(s.listened, 1);
  EXPECT_EQ(probe.downFrames, (std::vector<long long>{2}));
  EXPECT_NEAR(t.input().mousePosition().x, 640, 1e-3f);  // the button's centre
  EXPECT_NEAR(t.input().mousePosition().y, 360, 1e-3f);
  EXPECT_FALSE(probe.overWidgetFrames.empty());
  EXPECT_EQ(probe.overWidgetFrames.front(), 2);
}

TEST(ButtonClick, ScriptedClicksOnConsecutiveFramesAreSeparateClicks) {
  // A click presses in its frame and releases in the next; one due in that next frame waits a frame.
  test::WidgetFixture t("2 click Canvas/Button\n3 click Canvas/Button\n5 click Canvas/Button\n");
  ButtonScene s = makeButton(t);
  auto& probe = t.scene().create("Probe").addComponent<PointerProbe>();
  t.frames(8);
  EXPECT_EQ(s.recorder->pings, 3);
  // The first click presses in 2 and releases in 3. The one due in 3 therefore presses in 4 and
  // releases in 5, and the one due in 5 presses in 6 and releases in 7, within the eight frames
  // run.
  EXPECT_EQ(probe.downFrames, (std::vector<long long>{2, 4, 6}));
}

TEST(ButtonClick, OnlyPressAndReleaseOverTheSameInteractableButtonClicks) {
  // Window pixels. The window shows reference units at 2/3 scale, so the 300 by 100 button covers
  // about 200 by 67 pixels around (640, 360), and (50, 50) is well outside it.
  const Vec2 on{640, 360}, off{50, 50};
  struct Case {
    const char* what;
    Vec2 press, release;
    bool interactable;
    int pings;
  };
  const Case cases[] = {
      {"press and release on it", on, on, true, 1},
      {"release elsewhere", on, off, true, 0},
      {"press elsewhere, release on it", off, on, true, 0},
      {"not interactable", on, on, false, 0},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps pings and the pressed state from carrying over to the
    // next.
    test::WidgetFixture t;
    ButtonScene s = makeButton(t);
    s.control->interactable = c.interactable;
    t.pointer(c.press, true);
    // The press needs a frame of its own: without it the release would replace the press before
    // the UI saw it.
    t.frames();
    t.pointer(c.release, false);
    t.frames();
    EXPECT_EQ(s.recorder->pings, c.pings) << c.what;
  }
}

TEST(ButtonClick, LabelOnTheButtonPassesThePressToIt) {
  // The label child is on top and takes the pointer; the press goes to the button above it.
  test::WidgetFixture t;
  ButtonScene s = makeButton(t);
  t.frames();
  EXPECT_EQ(t.ui().hoveredControl(), nullptr);
  t.pointer({640, 360});
  t.frames();
  // Naming the Button rather than the label shows that the search climbed from the topmost widget
  // to its parent.
  EXPECT_EQ(t.ui().hoveredControl(), s.control);
}

TEST(ButtonClick, StateColoursFollowThePointer) {
  test::WidgetFixture t;
  ButtonScene s = makeButton(t);
  s.control->colors.highlightedColor = {0, 1, 0, 1};
  s.control->colors.pressedColor = {0, 0, 1, 1};
  s.image->color = {1, 0.5f, 0.5f, 1};
  t.pointer({5, 5});
  t.frames();
  EXPECT_EQ(s.image->transitionColor(), s.control->colors.normalColor);
  t.pointer({640, 360});
  t.frames();
  EXPECT_EQ(s.image->transitionColor(), (Color{0, 1, 0, 1}));
  t.pointer({640, 360}, true);
  t.frames();
  EXPECT_EQ(s.image->transitionColor(), (Color{0, 0, 1, 1}));
  // The drawn colour is the product of both colours, channel by channel: (1, 0.5, 0.5, 1) times
  // (0, 0, 1, 1) gives (0, 0, 0.5, 1).
  EXPECT_EQ(s.image->drawColor(), (Color{0, 0, 0.5f, 1}));
  EXPECT_EQ(s.image->color, (Color{1, 0.5f, 0.5f, 1}));  // the image's own colour is the game's
  // The pointer is still held on the button here, so this also shows that disabled wins over
  // pressed.
  s.control->interactable = false;
  t.frames();
  EXPECT_EQ(s.image->transitionColor(), s.control->colors.disabledColor);
}

TEST(ButtonClick, AFailingOperationIsAnErrorAndTheNextStillRuns) {
  test::WidgetFixture t;
  ButtonScene s = makeButton(t);
  // The list now runs fail, ping, then an unknown name. The ping sits after the failing entry, so
  // it counts only if the failure does not stop the loop.
  s.control->onClick.insert(s.control->onClick.begin(), test::bind(*s.recorder, "fail"));
  s.control->onClick.push_back(test::bind(*s.recorder, "noSuchOperation"));
  s.control->click();
  EXPECT_EQ(s.recorder->pings, 1);
  EXPECT_EQ(t.errorsContaining("broken on purpose"), 1);
  EXPECT_EQ(t.errorsContaining("noSuchOperation"), 1);
}

TEST(ToggleValue, ClickFlipsAndNotifiesWithTheNewState) {
  test::WidgetFixture t("1 click Canvas/Toggle\n3 click Canvas/Toggle\n");
  GameObject& canvas = t.canvas();
  GameObject& toggleObj = t.widget("Toggle", canvas, {80, 80});
  toggleObj.addComponent<Image>();
  auto& check = t.widget("Checkmark", toggleObj, {60, 60}).addComponent<Image>();
  auto& recorder = t.scene().create("Recorder").addComponent<test::Recorder>();
  auto& toggle = toggleObj.addComponent<Toggle>();
  toggle.graphic.reset(&check);
  // The true makes the binding pass on the toggle's new state, which is why the recorder's first
  // value is false.
  toggle.onValueChanged.push_back(test::bind(recorder, "setFlag", true));
  std::vector<bool> heard;
  toggle.addValueChangedListener([&](bool on) { heard.push_back(on); });
  // Frame 1 presses and frame 2 releases, so the first click is complete here. The toggle starts
  // on, and this click turns it off; frames 3 and 4 turn it on again.
  t.frames(2);
  EXPECT_FALSE(toggle.isOn);
  EXPECT_FALSE(check.enabled());
  t.frames(2);
  EXPECT_TRUE(toggle.isOn);
  EXPECT_TRUE(check.enabled());
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  ASSERT_EQ(recorder.values.size(), 2u);
  EXPECT_EQ(recorder.values[0], BindingArg(false));
  toggle.setIsOn(true);  // no change, no notification
  // Changes the state and hides the checkmark, yet the listener's count stays at 2.
  toggle.setIsOnWithoutNotify(false);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_FALSE(check.enabled());
}

TEST(SliderValue, ClampsRoundsAndNotifiesOnRealChanges) {
  struct Case {
    float min, max;
    bool whole;
    float set, want;
  };
  // The last case has an empty range, so 9 can only become 5. In the 0 to 255 case the half rounds
  // up, 127.5 to 128.
  const Case cases[] = {
      {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4}, {0, 10, true, -5, 0},        {0, 10, true, 15, 10},
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},    {0, 255, true, 127.5f, 128}, {5, 5, false, 9, 5},
  };
  for (const Case& c : cases) {
    // A bare slider with no scene object or handle: setValue has to work without them.
    Slider s;
    s.minValue = c.min;
    s.maxValue = c.max;
    s.wholeNumbers = c.whole;
    // Starting at the minimum means a case that ends there changes nothing. Setting -5 on 0 to 10
    // clamps to 0, the value already held, so no notification is expected.
    s.value = c.min;
    std::vector<float> heard;
    s.addValueChangedListener([&](float v) { heard.push_back(v); });
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value, c.want) << c.set;
    EXPECT_EQ(heard.size(), c.want == c.min ? 0u : 1u) << c.set;
    s.setValue(c.set);  // the same again: no change
    EXPECT_EQ(heard.size(), c.want == c.min ? 0u : 1u) << c.set;
  }
}

TEST(SliderValue, DraggingAlongTheSlideAreaSetsTheValue) {
  test::WidgetFixture t;
  GameObject& canvas = t.canvas();
  GameObject& sliderObj = t.widget("Slider", canvas, {600, 40});
  sliderObj.addComponent<Image>();
  // With the anchors stretched to the parent's edges, the size is an offset from the parent's: 600
  // - 40 = 560 reference units, which is the 680 to 1240 below.
  GameObject& area = t.widget("Slide Area", sliderObj, {-40, 0});  // 20 in from each end
  area.getComponent<RectTransform>()->anchorMin = {0, 0};
  area.getComponent<RectTransform>()->anchorMax = {1, 1};
  GameObject& handle = t.widget("Handle", area, {40, 40});
  handle.addComponent<Image>();
  auto& recorder = t.scene().create("Recorder").addComponent<test::Recorder>();
  auto& slider = sliderObj.addComponent<Slider>();
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  slider.handleRect.reset(&handle);
  slider.onValueChanged.push_back(test::bind(recorder, "setId", true));  // float to an int operation
  t.frames();
  // The slide area spans reference x 680..1240, window x 453.3..826.7.
  const auto areaRect = *t.ui().screenRectOf(area);
  // 0.3 of the way along a range of 0 to 10 gives 3, and whole numbers absorb any small float
  // error in the position.
  t.pointer({areaRect.x + areaRect.w * 0.3f, 360}, true);
  t.frames();
  EXPECT_EQ(slider.value, 3);
  // The button is still held, so the drag goes on although the pointer has left the slider, and a
  // share above 1 is clamped to the maximum.
  t.pointer({areaRect.right() + 100, 600});  // dragging past the end, off the slider
  t.frames();
  EXPECT_EQ(slider.value, 10);
  // The release comes at the middle, which would be 5. The value staying at 10 shows that the
  // release position is not applied.
  t.pointer({areaRect.x + areaRect.w * 0.5f, 360}, false);
  t.frames();
  EXPECT_EQ(slider.value, 10);  // released: no more dragging
  // The handle follows the value.
  EXPECT_NEAR(t.centreOf(handle).x, areaRect.right(), 0.01f);
  // One notification per change, 3 and then 10; the release frame adds none.
  ASSERT_EQ(recorder.values.size(), 2u);
  EXPECT_EQ(recorder.values[0], BindingArg(3));
  EXPECT_EQ(recorder.values[1], BindingArg(10));
  // Turned round, the same point is the other end's share.
  slider.direction = SliderDirection::RightToLeft;
  // 0.3 from the left is 0.7 from the right, where the range now begins, so the value is 7.
  t.pointer({areaRect.x + areaRect.w * 0.3f, 360}, true);
  t.frames();
  EXPECT_EQ(slider.value, 7);
  t.pointer({areaRect.x + areaRect.w * 0.3f, 360}, false);
  t.frames();
}

TEST(Bindings, DynamicValuesConvertToTheOperationsType) {
  struct Case {
    BindingArg value;
    // Selects the type the operation takes. In these cases 1 gives a bool, 2 an int and 3 a float,
    // while 0 and 4 leave the value as it is.
    int argIndex;
    BindingArg want;
  };
  // Floats round to the nearest int instead of being cut off, so 2.6 becomes 3 and 2.4 becomes 2.
  // A string sent to an int operation comes back unchanged.
  const Case cases[] = {
      {2.6f, 2, 3},
      {2.4f, 2, 2},
      {true, 3, 1.0f},
      {0.0f, 1, false},
      {7, 3, 7.0f},
      {std::string("x"), 2, std::string("x")},
      {1.5f, 4, 1.5f},
      {std::string("a"), 4, std::string("a")},
      {BindingArg{}, 0, BindingArg{}},
  };
  for (const Case& c : cases) EXPECT_EQ(convertBindingArg(c.value, c.argIndex), c.want) << c.argIndex;
}

}  // namespace
}  // namespace pz
