// Keys, mouse buttons, touch and typed text: edges belong to exactly one frame.
#include <gtest/gtest.h>

#include "tests/engine/input/input_fixture.h"

namespace pz {
namespace {

TEST(KeyNames, NamesAreExactAndRoundTrip) {
  struct Case {
    const char* name;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {"A", Key::A},           {"Z", Key::Z},
      {"0", Key::Digit0},      {"9", Key::Digit9},
      {"Space", Key::Space},   {"Escape", Key::Escape},
      {"Return", Key::Return}, {"RightAlt", Key::RightAlt},
      {"F11", Key::F11},       {"BackQuote", Key::BackQuote},
      {"Minus", Key::Minus},   {"Equals", Key::Equals},
      {"a", std::nullopt},     {"space", std::nullopt},
      {"", std::nullopt},      {"F13", std::nullopt},
      {"Count", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
  // Walks the values from 0 up to kKeyCount, so a key without a name of its own fails here even if
  // the table above leaves it out.
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
}

TEST(Keys, DownAndUpOnlyInTheFrameOfTheChange) {
  test::InputFixture t;
  Input& in = t.input();
  // A press is only queued here; the getters change when the next frame takes it in.
  in.pressKey(Key::Q, true);
  t.frames();
  EXPECT_TRUE(in.getKeyDown(Key::Q));
  EXPECT_TRUE(in.getKey(Key::Q));
  EXPECT_FALSE(in.getKeyUp(Key::Q));
  t.frames();
  // Nothing new was fed, so the down edge has expired while the hold goes on.
  EXPECT_FALSE(in.getKeyDown(Key::Q));
  EXPECT_TRUE(in.getKey(Key::Q));
  in.pressKey(Key::Q, false);
  t.frames();
  EXPECT_TRUE(in.getKeyUp(Key::Q));
  EXPECT_FALSE(in.getKey(Key::Q));
  t.frames();
  EXPECT_FALSE(in.getKeyUp(Key::Q));
  EXPECT_FALSE(in.getKeyDown(Key::W));
}

TEST(Keys, AutoRepeatAndSecondPressGiveNoNewDownEdge) {
  test::InputFixture t;
  Input& in = t.input();
  in.pressKey(Key::Backspace, true);
  // This frame takes in the real press, so both presses below arrive while the key is already
  // held.
  t.frames();
  in.pressKey(Key::Backspace, true, /*repeat=*/true);
  in.pressKey(Key::Backspace, true);  // a duplicate down while held
  t.frames();
  EXPECT_FALSE(in.getKeyDown(Key::Backspace));
  EXPECT_TRUE(in.getKey(Key::Backspace));
  // ...but a text field still sees both as editing steps.
  ASSERT_EQ(in.textEdits().size(), 2u);
  EXPECT_EQ(in.textEdits()[0].key, Key::Backspace);
}

TEST(Keys, TapWithinOneFrameShowsBothEdges) {
  test::InputFixture t;
  Input& in = t.input();
  in.pressKey(Key::E, true);
  in.pressKey(Key::E, false);
  t.frames();
  // The key is up again by the end of the frame, so comparing held states between frames would
  // miss the tap; the edges have to come from the events themselves.
  EXPECT_TRUE(in.getKeyDown(Key::E));
  EXPECT_TRUE(in.getKeyUp(Key::E));
  EXPECT_FALSE(in.getKey(Key::E));
}

TEST(Keys, WhileTypingTheKeysBelongToTheField) {
  test::InputFixture t;
  Input& in = t.input();
  in.pressKey(Key::Space, true);  // held before typing began
  t.frames();
  in.setTextInputActive(true);
  in.pressKey(Key::Q, true);
  in.pressKey(Key::Tab, true);
  in.pressKey(Key::Return, true);  // a tap within one frame
  in.pressKey(Key::Return, false);
  t.frames();
  EXPECT_TRUE(in.typing());
  // Three ways to be hidden: Q is pressed while typing, Return is pressed and released within the
  // frame, and Space was already held when typing began.
  for (Key k : {Key::Q, Key::Return, Key::Space}) {
    EXPECT_FALSE(in.getKeyDown(k)) << keyName(k);
    EXPECT_FALSE(in.getKey(k)) << keyName(k);
  }
  EXPECT_FALSE(in.getKeyUp(Key::Return));
  EXPECT_TRUE(in.getKeyDown(Key::Tab)) << "Tab types nothing";
  // Of the keys fed in this frame only the press of Return is an editing step; Q, Tab and the
  // release of Return add none.
  ASSERT_EQ(in.textEdits().size(), 1u) << "the field still gets its Return";

  // Focus goes while Q is still held: Q stays the field's until it is released.
  in.setTextInputActive(false);
  // Space and Q differ in where their press went. The game saw Space go down, so it must also see
  // it come up, while the press of Q went to the field and its release stays hidden below.
  in.pressKey(Key::Space, false);
  t.frames();
  EXPECT_FALSE(in.typing());
  EXPECT_FALSE(in.getKey(Key::Q));
  EXPECT_TRUE(in.getKeyUp(Key::Space)) << "a hold from before typing may end";
  in.pressKey(Key::Q, false);
  t.frames();
  EXPECT_FALSE(in.getKeyUp(Key::Q));
  // With the old hold over, a fresh press reaches the game again.
  in.pressKey(Key::Q, true);
  t.frames();
  EXPECT_TRUE(in.getKeyDown(Key::Q));
  EXPECT_TRUE(in.getKey(Key::Q));
}

TEST(Mouse, ButtonEdgesPositionAndWheel) {
  test::InputFixture t;
  Input& in = t.input();
  in.setMousePosition({100, 200});
  in.pressMouseButton(1, true);
  in.scrollMouse({0, 2});
  EXPECT_EQ(in.mousePosition(), (Vec2{0, 0}));  // a feed between frames joins the next frame
  t.frames();
  EXPECT_EQ(in.mousePosition(), (Vec2{100, 200}));
  EXPECT_TRUE(in.getMouseButtonDown(1));
  EXPECT_TRUE(in.getMouseButton(1));
  EXPECT_FALSE(in.getMouseButton(0));
  EXPECT_EQ(in.mouseWheel(), (Vec2{0, 2}));
  // The wheel is an amount per frame and falls back to zero, while button 1 stays held until its
  // release is fed.
  t.frames();
  EXPECT_FALSE(in.getMouseButtonDown(1));
  EXPECT_EQ(in.mouseWheel(), (Vec2{0, 0}));
  in.pressMouseButton(1, false);
  t.frames();
  EXPECT_TRUE(in.getMouseButtonUp(1));
  // Buttons out of range read as never pressed.
  in.pressMouseButton(7, true);
  t.frames();
  EXPECT_FALSE(in.getMouseButton(7));
  EXPECT_FALSE(in.getMouseButtonDown(-1));
}

TEST(Touch, FirstFingerIsThePrimaryButtonAndMovesThePointer) {
  test::InputFixture t;
  Input& in = t.input();
  // The finger ids are arbitrary: 7 is primary because it landed first, not because of its number.
  in.touchDown(7, {10, 20});
  t.frames();
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), (Vec2{10, 20}));
  in.touchDown(8, {500, 500});  // a second finger neither moves the pointer nor presses again
  in.touchMove(8, {600, 600});
  in.touchMove(7, {30, 40});
  t.frames();
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_FALSE(in.getMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), (Vec2{30, 40}));
  // Lifting the second finger must not release the button, which follows finger 7 alone.
  in.touchUp(8);
  t.frames();
  EXPECT_TRUE(in.getMouseButton(0));
  in.touchUp(7);
  t.frames();
  EXPECT_TRUE(in.getMouseButtonUp(0));
  EXPECT_FALSE(in.getMouseButton(0));
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Text, TypedTextKeepsOrderAndDropsBadBytes) {
  test::InputFixture t;
  Input& in = t.input();
  in.typeText("ab");
  in.pressKey(Key::Backspace, true);
  in.typeText("c\xff\x01\xc3\xa9");  // a stray byte and a control character are dropped, é kept
  in.pressKey(Key::A, true);         // not an editing key: no step
  t.frames();
  // Backspace doesn't edit typedText: the b stays, and the text is simply what was typed in the
  // frame. A field that needs the true result has to replay textEdits in order.
  EXPECT_EQ(in.typedText(), "abc\xc3\xa9");
  // The steps are "ab", Backspace, "cé". Text on either side of a key stays in separate steps,
  // since merging it would lose where the Backspace fell.
  ASSERT_EQ(in.textEdits().size(), 3u);
  EXPECT_EQ(in.textEdits()[0].text, "ab");
  EXPECT_EQ(in.textEdits()[1].key, Key::Backspace);
  EXPECT_EQ(in.textEdits()[2].text, "c\xc3\xa9");
  // Both lists last one frame, so a field that skips a frame loses what was typed in it.
  t.frames();
  EXPECT_TRUE(in.typedText().empty());
  EXPECT_TRUE(in.textEdits().empty());
}

}  // namespace
}  // namespace pz
