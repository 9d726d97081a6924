// Input fields: focus by click, typing (UTF-8), Backspace by whole characters, read-only, selection
// by keys and pointer, the clipboard, long lines, and one notification per real change.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "tests/engine/ui/widget_fixture.h"

namespace pz {
namespace {

// Drives an input field inside a test window and checks its text, focus, selection, clipboard and
// notifications. The tests build a fixture and a FieldScene, and makeField wires the field, its
// two labels and a second control to them. Input comes from a script, from pointer positions, or
// from keys and text pushed straight in, and frames are then run so that it has taken effect
// before the checks. The FieldScene has to stay at one address while the field can notify, because
// the listeners write into its vectors through a reference.
struct FieldScene {
  InputField* field;
  Text* shown;
  Text* placeholder;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

/// A field in the middle of the window (window 540..740 × 335..385) and a button at the top left.
void makeField(test::WidgetFixture& t, FieldScene& s) {
  GameObject& canvas = t.canvas();
  GameObject& obj = t.widget("Field", canvas, {300, 75});
  obj.addComponent<Image>();
  s.shown = &t.widget("Text", obj, {280, 60}).addComponent<Text>();
  s.placeholder = &t.widget("Placeholder", obj, {280, 60}).addComponent<Text>();
  s.placeholder->text = "Search...";
  // Anchored top left and shown at 2/3: its centre lands at (60, 40) and its size becomes 100 ×
  // 50, so it covers 10..110 × 15..65 in the window, well clear of the field.
  GameObject& other = t.widget("Other", canvas, {150, 75}, {90, -60}, {0, 1});
  other.addComponent<Image>();
  other.addComponent<Button>();
  s.field = &obj.addComponent<InputField>();
  s.field->textComponent.reset(s.shown);
  s.field->placeholder.reset(s.placeholder);
  // Captures s by reference, which is why the scene is filled in through a parameter: built here
  // and returned, it could leave the listeners holding a dead copy.
  s.field->addValueChangedListener([&s](const std::string& v) { s.changes.push_back(v); });
  s.field->addEndEditListener([&s](const std::string& v) { s.ends.push_back(v); });
}

TEST(InputFieldTyping, FocusedFieldTakesTextOneNotificationPerEditingStep) {
  test::WidgetFixture t("1 click Canvas/Field\n3 text \"h\xc3\xa9llo\"\n4 key down Backspace\n4 key up Backspace\n");
  FieldScene s;
  makeField(t, s);
  // Only the click falls within these two frames; the text is due at 3 and Backspace at 4, so each
  // later single frame adds one step.
  t.frames(2);
  EXPECT_TRUE(s.field->isFocused());
  EXPECT_TRUE(t.input().textInputActive());
  t.frames(1);
  EXPECT_EQ(s.field->text, "h\xc3\xa9llo");
  EXPECT_EQ(s.shown->text, "h\xc3\xa9llo");
  EXPECT_FALSE(s.placeholder->enabled());
  EXPECT_EQ(s.changes, (std::vector<std::string>{"h\xc3\xa9llo"})) << "what one frame typed goes in at once";
  t.frames(1);
  EXPECT_EQ(s.field->text, "h\xc3\xa9ll");
  EXPECT_EQ(s.changes.size(), 2u);
}

TEST(InputFieldTyping, BackspaceRemovesAWholeCharacter) {
  test::WidgetFixture t;
  FieldScene s;
  makeField(t, s);
  s.field->setTextWithoutNotify("a\xe2\x80\xa2\xf0\x9f\x99\x82");  // a, •, 🙂
  s.field->activateInputField();
  t.input().pressKey(Key::End, true);  // gaining focus selected everything; keep the text
  // The three characters take one, three and four bytes, so the text shrinks from 8 bytes to 4, 1
  // and 0. Removing single bytes would leave broken UTF-8 behind.
  for (const char* want : {"a\xe2\x80\xa2", "a", ""}) {
    t.input().pressKey(Key::Backspace, true);
    t.input().pressKey(Key::Backspace, false);
    t.frames();
    EXPECT_EQ(s.field->text, want);
  }
  t.input().pressKey(Key::Backspace, true);  // nothing left: no change, no notification
  t.frames();
  EXPECT_EQ(s.changes.size(), 3u);
  EXPECT_TRUE(s.placeholder->enabled());
}

TEST(InputFieldTyping, CaretMovesAndTypingGoesInAtIt) {
  test::WidgetFixture t;
  FieldScene s;
  makeField(t, s);
  s.field->setTextWithoutNotify("ac");
  s.field->activateInputField();
  // All of this is handed in before one frame runs, so keys and text must keep their order among
  // each other: Left puts the caret before the c, b makes abc, Home and > make >abc.
  t.input().pressKey(Key::End, true);
  t.input().pressKey(Key::Left, true);
  t.input().typeText("b");
  t.input().pressKey(Key::Home, true);
  t.input().typeText(">");
  t.input().pressKey(Key::End, true);
  t.input().pressKey(Key::Delete, true);  // at the end: nothing to delete
  t.frames();
  EXPECT_EQ(s.field->text, ">abc");
  t.input().pressKey(Key::Left, true);
  // The caret now stands between b and c, at 3. Backspace takes the b and leaves it at 2, where
  // the X goes in.
  t.input().pressKey(Key::Backspace, true);
  t.input().typeText("X");  // where the b was
  t.frames();
  EXPECT_EQ(s.field->text, ">aXc");
}

TEST(InputFieldTyping, FocusSelectsAllSoTypingReplacesTheShownText) {
  struct Case {
    const char* what;
    bool selectAll;
    std::function<void(Input&)> type;
    const char* want;
    int changes;
  };
  const Case cases[] = {
      {"typing replaces", true, [](Input& in) { in.typeText("pi"); }, "pi", 1},
      {"Backspace clears", true, [](Input& in) { in.pressKey(Key::Backspace, true); }, "", 1},
      {"Right keeps and moves to the end", true,
       [](Input& in) {
         // With a selection, Right drops it and goes to its end instead of stepping one character,
         // so the s follows the whole word.
         in.pressKey(Key::Right, true);
         in.typeText("s");
       },
       "Dolls", 1},
      {"no select-all appends", false, [](Input& in) { in.typeText("s"); }, "Dolls", 1},
  };
  for (const Case& c : cases) {
    test::WidgetFixture t("1 click Canvas/Field\n");
    FieldScene s;
    makeField(t, s);
    // Set before any frame runs, because the scripted click that gives focus is what selects the
    // text or leaves it alone.
    s.field->onFocusSelectAll = c.selectAll;
    s.field->setTextWithoutNotify("Doll");
    t.frames(2);
    ASSERT_TRUE(s.field->isFocused()) << c.what;
    // Offsets of start and end: 0 and 4 with everything selected, 4 and 4 for a bare caret after
    // the last letter.
    EXPECT_EQ(s.field->selection(), (std::pair<std::size_t, std::size_t>{c.selectAll ? 0u : 4u, 4u})) << c.what;
    c.type(t.input());
    t.frames();
    EXPECT_EQ(s.field->text, c.want) << c.what;
    // Replacing the selection counts as one change: listeners don't hear of an empty text between
    // Doll and pi.
    EXPECT_EQ(int(s.changes.size()), c.changes) << c.what;
  }
}

TEST(InputFieldTyping, ReadOnlyFieldKeepsItsText) {
  test::WidgetFixture t;
  FieldScene s;
  makeField(t, s);
  s.field->setTextWithoutNotify("fixed");
  s.field->readOnly = true;
  s.field->activateInputField();
  t.input().typeText("xyz");
  t.input().pressKey(Key::Backspace, true);
  t.frames();
  // Read-only stops edits, not focus, so the text can still be selected and copied.
  EXPECT_TRUE(s.field->isFocused());
  EXPECT_EQ(s.field->text, "fixed");
  EXPECT_TRUE(s.changes.empty());
}

TEST(InputFieldFocus, ClickElsewhereReturnAndEscapeEndEditing) {
  struct Case {
    const char* what;
    std::function<void(test::WidgetFixture&)> act;
  };
  const Case cases[] = {
      {"click on another control",
       [](test::WidgetFixture& t) {
         // Inside the Other button, which spans 10..110 × 15..65.
         t.pointer({70, 40}, true);
       }},
      {"click on the world",
       [](test::WidgetFixture& t) {
         // Near the bottom right corner, over neither the field nor the button.
         t.pointer({1200, 700}, true);
       }},
      {"Return", [](test::WidgetFixture& t) { t.input().pressKey(Key::Return, true); }},
      {"Escape", [](test::WidgetFixture& t) { t.input().pressKey(Key::Escape, true); }},
  };
  for (const Case& c : cases) {
    test::WidgetFixture t;
    FieldScene s;
    makeField(t, s);
    t.pointer({640, 360}, true);
    t.frames();
    t.pointer({640, 360}, false);
    t.input().typeText("ok");
    t.frames();
    ASSERT_TRUE(s.field->isFocused()) << c.what;
    c.act(t);
    t.frames();
    EXPECT_FALSE(s.field->isFocused()) << c.what;
    EXPECT_FALSE(t.input().textInputActive()) << c.what;
    // Exactly one end notification, carrying the final text, whichever way editing ended.
    EXPECT_EQ(s.ends, (std::vector<std::string>{"ok"})) << c.what;
    // Text typed now goes nowhere.
    t.input().typeText("!");
    t.frames();
    EXPECT_EQ(s.field->text, "ok") << c.what;
  }
}

/// Presses a key with Ctrl (or Shift) held, as a keyboard does.
void chord(Input& in, Key modifier, Key key) {
  // A whole chord is over before the next frame runs, so the tests hold only if the modifier
  // counts as it was when the key went down, not as it stands at the frame.
  in.pressKey(modifier, true);
  in.pressKey(key, true);
  in.pressKey(key, false);
  in.pressKey(modifier, false);
}

TEST(InputFieldEditing, ShiftSelectsAndTheClipboardCopiesCutsAndPastes) {
  struct Case {
    const char* what;
    bool readOnly;
    std::function<void(Input&)> keys;
    const char* seed;  // the clipboard before
    const char* text;
    const char* clipboard;  // after
  };
  const Case cases[] = {
      {"Shift+Left twice, Ctrl+C", false,
       [](Input& in) {
         // The caret starts at 6, after the l. Two steps stretch the selection to 4..6, which is
         // "ol"; copying leaves the text as it was.
         chord(in, Key::LeftShift, Key::Left);
         chord(in, Key::LeftShift, Key::Left);
         chord(in, Key::LeftCtrl, Key::C);
       },
       "kept", "pistol", "ol"},
      {"Shift+Home, Ctrl+X", false,
       [](Input& in) {
         // Without Shift this only moves the caret from 6 to 5. Shift+Home then selects 0..5, so
         // the cut takes "pisto" and leaves the l.
         in.pressKey(Key::Left, true);
         chord(in, Key::RightShift, Key::Home);
         chord(in, Key::LeftCtrl, Key::X);
       },
       "kept", "l", "pisto"},
      {"Ctrl+V at the caret, lines joined", false,
       [](Input& in) {
         // The line break inside the pasted text becomes a space, and the tab and break at its end
         // come out as a single space. The clipboard itself keeps its breaks.
         in.pressKey(Key::Home, true);
         chord(in, Key::LeftCtrl, Key::V);
       },
       "a\nb\xc3\xa9\t\n", "a b\xc3\xa9 pistol", "a\nb\xc3\xa9\t\n"},
      {"Ctrl+A, Ctrl+V replaces all", false,
       [](Input& in) {
         chord(in, Key::LeftCtrl, Key::A);
         chord(in, Key::RightCtrl, Key::V);
       },
       "hat", "hat", "hat"},
      {"read-only: copy, no cut, no paste", true,
       [](Input& in) {
         chord(in, Key::LeftCtrl, Key::A);
         // On a read-only field Ctrl+X still copies: the clipboard goes from "kept" to "pistol"
         // while the text stays.
         chord(in, Key::LeftCtrl, Key::X);
         chord(in, Key::LeftCtrl, Key::V);
       },
       "kept", "pistol", "pistol"},
      {"V without Ctrl types nothing by itself", false, [](Input& in) { in.pressKey(Key::V, true); }, "kept", "pistol",
       "kept"},
  };
  for (const Case& c : cases) {
    test::WidgetFixture t;
    FieldScene s;
    makeField(t, s);
    // Focus then leaves a bare caret at the end, offset 6, which is where the cases count from.
    s.field->onFocusSelectAll = false;
    s.field->readOnly = c.readOnly;
    s.field->setTextWithoutNotify("pistol");
    s.field->activateInputField();
    // A known seed shows whether a case wrote to the clipboard.
    t.input().setClipboardText(c.seed);
    c.keys(t.input());
    t.frames();
    EXPECT_EQ(s.field->text, c.text) << c.what;
    EXPECT_EQ(t.input().clipboardText(), c.clipboard) << c.what;
    EXPECT_FALSE(t.input().getKeyDown(Key::V)) << "the keys were the field's";
  }
}

TEST(InputFieldEditing, AClickOnTheFocusedFieldPlacesTheCaretAndADragSelects) {
  test::WidgetFixture t;
  FieldScene s;
  makeField(t, s);
  s.field->setTextWithoutNotify("hello world");
  t.pointer({640, 360}, true);  // the click that focuses selects all
  t.frames();
  t.pointer({640, 360}, false);
  t.frames();
  ASSERT_TRUE(s.field->isFocused());
  EXPECT_EQ(s.field->selection(), (std::pair<std::size_t, std::size_t>{0, 11}));
  // One pixel inside the field but left of its label, which is 280 × 2/3, about 187 pixels wide,
  // and starts near 547. The caret goes to the nearest end, 0.
  t.pointer({541, 360}, true);  // left of the first letter
  t.frames();
  EXPECT_EQ(s.field->caretPosition(), 0u);
  EXPECT_EQ(s.field->selection().first, s.field->selection().second);
  // The pointer was not released since the press at 541, so this is a drag: the start stays at 0
  // and the end moves to 11.
  t.pointer({739, 360}, true);  // dragged past the last letter
  t.frames();
  EXPECT_EQ(s.field->selection(), (std::pair<std::size_t, std::size_t>{0, 11}));
  // Ends the drag; otherwise the next press would continue the selection instead of placing the
  // caret.
  t.pointer({739, 360}, false);
  t.frames();
  t.pointer({600, 360}, true);  // somewhere inside: the caret lands between two letters
  t.frames();
  t.pointer({600, 360}, false);
  const std::size_t inside = s.field->caretPosition();
  EXPECT_GT(inside, 0u);
  EXPECT_LT(inside, 11u);
  t.input().typeText("|");
  t.frames();
  // The text had no bar before, so the place where one is found is the place where typing put it.
  EXPECT_EQ(s.field->text.find('|'), inside);
}

TEST(InputFieldEditing, ALongPastedLineGoesInWholeAndIsCutToTheLimit) {
  const std::string megabyte(1 << 20, 'q');
  for (const int limit : {0, 256}) {
    SCOPED_TRACE(limit);
    test::WidgetFixture t;
    FieldScene s;
    makeField(t, s);
    // A limit of 0 means no limit.
    s.field->characterLimit = limit;
    s.field->onFocusSelectAll = false;
    s.field->setTextWithoutNotify("ab");
    s.field->activateInputField();
    t.input().pressKey(Key::Left, true);  // the paste goes in between
    t.input().setClipboardText(megabyte);
    chord(t.input(), Key::LeftCtrl, Key::V);
    t.frames();
    // With the limit of 256, a and b already take two places, so 254 of the pasted letters fit;
    // without it the size is 1048576 + 2.
    const std::size_t expected = limit ? 256u : megabyte.size() + 2;
    EXPECT_EQ(s.field->text.size(), expected);
    EXPECT_EQ(s.field->text.front(), 'a');
    // The paste is what gets cut: the b after the caret is not pushed out by it.
    EXPECT_EQ(s.field->text.back(), 'b');
    EXPECT_EQ(s.changes.size(), 1u) << "one notification for the whole paste";
    t.input().typeText(megabyte);  // typed, as a script or an input method delivers it
    t.frames();
    EXPECT_EQ(s.field->text.size(), limit ? 256u : 2 * megabyte.size() + 2);
    EXPECT_EQ(s.changes.size(), limit ? 1u : 2u) << "full: nothing changed";
  }
}

TEST(InputFieldValue, SetTextNotifiesOnlyOnARealChange) {
  test::WidgetFixture t;
  FieldScene s;
  makeField(t, s);
  auto& recorder = t.scene().create("Recorder").addComponent<test::Recorder>();
  // A bound target is told of the same changes as the listeners, so both end up with two entries
  // for three calls.
  s.field->onValueChanged.push_back(test::bind(recorder, "setWord", true));
  s.field->setText("Pistol");
  s.field->setText("Pistol");
  s.field->setText("Water Pistol");
  EXPECT_EQ(s.changes, (std::vector<std::string>{"Pistol", "Water Pistol"}));
  // Asserted, because the next check reads index 1.
  ASSERT_EQ(recorder.values.size(), 2u);
  EXPECT_EQ(recorder.values[1], BindingArg(std::string("Water Pistol")));
  EXPECT_EQ(s.shown->text, "Water Pistol");
  // The character limit cuts by whole characters.
  s.field->characterLimit = 2;
  // Three characters of two bytes each: a limit of 2 keeps four bytes, where a limit on bytes
  // would keep a single character.
  s.field->setText("\xc3\xa9\xc3\xa9\xc3\xa9");
  EXPECT_EQ(s.field->text, "\xc3\xa9\xc3\xa9");
}

TEST(InputFieldValue, RemovedFocusedFieldLeavesNothingFocused) {
  test::WidgetFixture t;
  FieldScene s;
  makeField(t, s);
  s.field->activateInputField();
  t.frames();
  t.scene().destroy(s.field->gameObject());
  t.frames(2);
  // The field was destroyed while it had focus, so s.field must not be used any more; the checks
  // ask the UI and the input instead.
  EXPECT_EQ(t.ui().focusedField(), nullptr);
  EXPECT_FALSE(t.input().textInputActive());
}

}  // namespace
}  // namespace pz
