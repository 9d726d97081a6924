// The developer console in the sandbox: Tab shows and hides it, Send answers every command, the
// binary phrase unlocks ach_hacker once, and a hidden console takes neither clicks nor typing.

#include <string>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/common/GameConfig.h"
#include "game/common/pointer.h"
#include "game/progress/console.h"
#include "game/sandbox/DragDetect.h"
#include "tests/game/progress/progress_fixture.h"

namespace pz::test {
namespace {

using game::console;

// Drives the console of a running sandbox along two paths. send() puts a command straight into the
// field, while tab(), click() and type() go through Input and need a frame to be handled. Answers
// are read from the log text, side effects from the scene, the achManager and the engine log. The
// fixture owns the game, and the raw pointers lead into it. A fatal failure in SetUp skips the
// test body, so the tests use those pointers unchecked.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = g.scene().find("ConsoleCanvas/Console");
    ASSERT_NE(panel, nullptr);
    c = panel->getComponent<console>();
    ASSERT_NE(c, nullptr);
    field = c->input.get();
    log = c->log.get();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(log, nullptr);
    input = g.engine().get<Input>();
    ui = g.engine().get<UISystem>();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(ui, nullptr);
  }

  // The key is released and a frame passes after each change, so two calls in a row count as two
  // presses.
  void tab() {
    input->pressKey(Key::Tab, true);
    g.frames(1);
    input->pressKey(Key::Tab, false);
    g.frames(1);
  }
  // This bypasses focus, pointer and visibility, so it works on a hidden console too. A command
  // that writes no answer returns the previous one, so clear or mark the log where that matters.
  std::string send(const std::string& text) {
    field->setText(text);
    c->Send();
    return log->text;
  }
  /// The window-pixel centre of a widget of the console, or nothing when it is off screen.
  std::optional<Vec2> centreOf(const char* child) {
    GameObject* obj = g.scene().find(std::string("ConsoleCanvas/Console/") + child);
    EXPECT_NE(obj, nullptr) << child;
    auto rect = obj ? ui->screenRectOf(*obj) : std::nullopt;
    if (!rect) return std::nullopt;
    return Vec2{rect->x + rect->w / 2, rect->y + rect->h / 2};
  }
  void click(Vec2 windowPixels) {
    input->setMousePosition(windowPixels);
    input->pressMouseButton(0, true);
    g.frames(1);
    input->pressMouseButton(0, false);
    g.frames(1);
  }
  void type(const std::string& text) {
    input->typeText(text);
    g.frames(1);
  }
  Vec3 panelPosition() const { return panel->transform().localPosition(); }

  Game g;
  GameObject* panel = nullptr;
  console* c = nullptr;
  InputField* field = nullptr;
  Text* log = nullptr;
  Input* input = nullptr;
  UISystem* ui = nullptr;
};

TEST_F(Console, StartsHiddenAndTabShowsAndHidesIt) {
  EXPECT_FALSE(c->enabledc);
  EXPECT_EQ(panelPosition(), (Vec3{0, -1000, 0}));
  tab();
  EXPECT_TRUE(c->enabledc);
  EXPECT_EQ(panelPosition(), (Vec3{0, 0, 0}));
  const auto send = centreOf("Send");
  ASSERT_TRUE(send.has_value());
  const Vec2 window = ui->windowSize();
  EXPECT_TRUE(send->x > 0 && send->x < window.x && send->y > 0 && send->y < window.y) << "shown on screen";
  tab();
  EXPECT_FALSE(c->enabledc);
  EXPECT_EQ(panelPosition(), (Vec3{0, -1000, 0}));
  const auto hidden = centreOf("Send");
  // Window y grows downwards, so a panel moved to y -1000 gets a y larger than the window height.
  // Having no rectangle at all counts as hidden too.
  EXPECT_TRUE(!hidden || hidden->y > window.y) << "hidden below the screen";
}

TEST_F(Console, AnswersEachWordExactly) {
  struct Case {
    const char* input;
    const char* answer;
  };
  // The whole text has to match: a capital, a trailing space or an extra letter makes a word
  // unknown. The last row has forty binary digits, as many as the real phrase, so length and
  // alphabet alone are not enough.
  const Case cases[] = {
      {"help", "no."},
      {"quentarl", "sadly, this secret phrase only works for certain games"},
      {"Help", "Command 'Help' not found."},
      {"", "Command '' not found."},
      {"help ", "Command 'help ' not found."},
      {"decaps", "Command 'decaps' not found."},
      {"0111000001101100011010010110110101111011", "Command '0111000001101100011010010110110101111011' not found."},
  };
  for (const Case& k : cases) EXPECT_EQ(send(k.input), k.answer) << "input: '" << k.input << "'";
  EXPECT_FALSE(g.holder().ach_hacker);
}

TEST_F(Console, TheBinaryPhraseUnlocksTheHackerAchievementOnce) {
  const std::string phrase = game::GameConfig::consolePhrase;  // read from the content at start
  ASSERT_EQ(phrase.size(), 40u);
  EXPECT_EQ(phrase.find_first_not_of("01"), std::string::npos);
  g.watchPopUp();
  EXPECT_EQ(send(phrase), "w04h h4x3r!!1!");
  EXPECT_TRUE(g.holder().ach_hacker);
  EXPECT_EQ(g.popUpIcon(), "ach_hacker");
  g.frames(10);
  // Puts the marker sprite back after the first pop-up, so an icon read below could only come from
  // a second one.
  g.watchPopUp();
  // Without this the first answer would still stand there, and the next check would pass even if
  // nothing was written.
  log->setText("");
  EXPECT_EQ(send(phrase), "w04h h4x3r!!1!");
  EXPECT_TRUE(g.holder().ach_hacker);
  EXPECT_EQ(g.popUpIcon(), "") << "no second pop-up";
}

TEST_F(Console, ThePhraseIsTheConfiguredOneAndNoneMatchesWhileItIsOff) {
  const std::string builtIn = game::GameConfig::consolePhrase;
  const std::string other = "1111111111000000000011111111110000000000";
  // The first raw string ends with the opening quote of the phrase and the last begins with its
  // closing quote, so the joined text is one JSON object.
  game::GameConfig::parse(g.engine(), R"({"donationUrl": "https://a.example", "consolePhrase": ")" + other + R"("})",
                          "config.json");
  EXPECT_EQ(send(builtIn), "Command '" + builtIn + "' not found.");
  EXPECT_EQ(send(other), "w04h h4x3r!!1!");
  // The accepted phrase above set this flag; it is reset so that the last check can tell whether
  // empty input sets it.
  g.holder().ach_hacker = false;
  game::GameConfig::parse(g.engine(), R"({"donationUrl": "https://a.example", "consolePhrase": "01"})", "config.json");
  EXPECT_EQ(send(""), "Command '' not found.") << "an empty phrase is off, not matched by empty input";
  EXPECT_FALSE(g.holder().ach_hacker);
  // consolePhrase is static and outlives this test's game, so the content's own configuration is
  // read back for later tests. Only non-fatal checks come before this line, so a failed one does
  // not skip it.
  game::GameConfig::read(g.engine());
}

TEST_F(Console, MarbleWolfGnomeHidesTheFieldTextAndLeavesTheAnswer) {
  log->setText("earlier answer");
  EXPECT_EQ(send("marblewolfgnome"), "earlier answer");
  const std::string bullets = field->text;
  EXPECT_EQ(bullets.size(), 45u);  // fifteen three-byte bullets
  for (std::size_t i = 0; i < bullets.size(); i += 3) EXPECT_EQ(bullets.substr(i, 3), "\u2022");
  // The bullets are the field's real text and not a display mask, so a second send echoes them as
  // an unknown command.
  c->Send();
  EXPECT_EQ(log->text, "Command '" + bullets + "' not found.");
}

TEST_F(Console, DecapTakesTheFirstHingeOffEveryActiveHead) {
  GameObject* doll = g.engine().content().getTemplate("Doll");
  ASSERT_NE(doll, nullptr);
  GameObject& one = g.scene().spawn(*doll, {-3, 0, 0}, Quat::identity());
  GameObject& two = g.scene().spawn(*doll, {3, 0, 0}, Quat::identity());
  GameObject& hidden = g.scene().spawn(*doll, {0, 3, 0}, Quat::identity());
  GameObject& bare = g.scene().create("head");  // a head with no joint at all
  g.frames(2);
  // Each doll has its own part called head, so the search stays inside one doll's subtree instead
  // of asking the scene by name.
  auto headOf = [](GameObject& d) -> GameObject* {
    std::vector<GameObject*> parts;
    d.collectSubtree(parts);
    for (GameObject* obj : parts)
      if (obj->name() == "head") return obj;
    return nullptr;
  };
  for (GameObject* d : {&one, &two, &hidden}) ASSERT_NE(headOf(*d), nullptr);
  // A second hinge on one head: only the first one goes.
  headOf(two)->addComponent<HingeJoint2D>();
  headOf(hidden)->setActive(false);
  auto hingesBelow = [](GameObject& d) { return d.getComponentsInChildren<HingeJoint2D>(true).size(); };
  // Counted over the whole doll before the command, so that one hinge fewer afterwards proves the
  // limbs were left alone.
  const std::size_t before = hingesBelow(one);

  EXPECT_EQ(send("decap"), "*slice sfx*");
  g.frames(1);
  EXPECT_EQ(headOf(one)->getComponents<HingeJoint2D>().size(), 0u);
  // This head had two hinges, its own and the added one, so one left shows that a single hinge
  // goes per head.
  EXPECT_EQ(headOf(two)->getComponents<HingeJoint2D>().size(), 1u);
  EXPECT_EQ(headOf(hidden)->getComponents<HingeJoint2D>().size(), 1u) << "inactive heads are left alone";
  EXPECT_EQ(hingesBelow(one), before - 1) << "arms and legs keep their joints";
  EXPECT_FALSE(bare.pendingRemoval());
}

TEST_F(Console, DecapWithoutDollsOnlyAnswers) {
  ASSERT_EQ(g.scene().find("head"), nullptr);
  g.engine().log().clearRecent();
  EXPECT_EQ(send("decap"), "*slice sfx*");
  g.frames(1);
  EXPECT_EQ(countLines(g.engine(), "[error]"), 0);
}

TEST_F(Console, PowerAndMassDropsTheBigHammerUnderThePointer) {
  input->setMousePosition({900, 200});
  // The console picks up the pointer during a frame, so one must run before mousePos is compared
  // and the command sent.
  g.frames(1);
  const Vec2 expected = Camera::main(g.scene())->screenToWorld({900, 200, 0}).xy();
  EXPECT_NEAR(c->mousePos.x, expected.x, 1e-4);
  EXPECT_NEAR(c->mousePos.y, expected.y, 1e-4);
  EXPECT_EQ(send("powerandmass"), "big hammer time");
  GameObject* hammer = g.scene().find("BigHammer(Clone)");
  ASSERT_NE(hammer, nullptr);
  EXPECT_EQ(hammer->transform().position(), (Vec3{expected.x, expected.y, 0}));
  EXPECT_EQ(hammer->transform().rotation(), Quat::identity());
  // Taken before the frames run; a drop of more than half a unit in thirty frames shows that
  // gravity moves the hammer.
  const float startY = hammer->transform().position().y;
  g.frames(30);
  EXPECT_LT(hammer->transform().position().y, startY - 0.5f) << "a body that falls";
}

TEST_F(Console, TypedCommandsAreSentWithTheSendButton) {
  tab();
  const auto fieldAt = centreOf("Input");
  const auto sendAt = centreOf("Send");
  ASSERT_TRUE(fieldAt && sendAt);
  click(*fieldAt);
  EXPECT_TRUE(field->isFocused());
  type("help");
  EXPECT_EQ(field->text, "help");
  click(*sendAt);
  EXPECT_EQ(log->text, "no.");
}

TEST_F(Console, OpeningPutsTheKeyboardInTheField) {
  tab();
  EXPECT_TRUE(field->isFocused());
  type("decap");
  EXPECT_EQ(field->text, "decap");
}

TEST_F(Console, AHiddenConsoleTakesNoTypingAndNoClicks) {
  tab();
  // Both centres are taken while the panel is visible, so the later clicks land where the widgets
  // were and would hit them if the closed panel still took input.
  const auto fieldAt = centreOf("Input");
  const auto sendAt = centreOf("Send");
  ASSERT_TRUE(fieldAt && sendAt);
  click(*fieldAt);
  type("he");
  ASSERT_EQ(field->text, "he");

  tab();  // closed while typing
  EXPECT_FALSE(field->isFocused());
  type("lp");
  EXPECT_EQ(field->text, "he");

  log->setText("untouched");
  click(*sendAt);
  click(*fieldAt);
  EXPECT_EQ(log->text, "untouched");
  EXPECT_FALSE(field->isFocused());
  type("x");
  EXPECT_EQ(field->text, "he");
}

/// A copy of a template at `at`, every body in it floating (kinematic), so the pointer stays on it.
GameObject& floating(Game& g, const std::string& name, Vec2 at) {
  GameObject* source = g.engine().content().getTemplate(name);
  EXPECT_NE(source, nullptr) << name;
  GameObject& obj = g.scene().spawn(*source, {at.x, at.y, 0}, Quat::identity());
  // Kinematic bodies are not moved by gravity, so a position read once stays good while the test
  // types for many frames.
  for (Rigidbody2D* body : obj.getComponentsInChildren<Rigidbody2D>(true)) body->setKinematic(true);
  return obj;
}

TEST_F(Console, TypingIntoTheOpenConsoleIsNoKeyCommand) {
  // Typed as a keyboard types: each key goes down, its character arrives, the key goes up.
  auto key = [&](Key k, const std::string& character) {
    input->pressKey(k, true);
    if (!character.empty()) input->typeText(character);
    g.frames(1);
    input->pressKey(k, false);
    g.frames(1);
  };
  auto pointAt = [&](Vec2 world) {
    input->setMousePosition(Camera::main(g.scene())->worldToScreen({world.x, world.y, 0}).xy());
    g.frames(1);
  };
  GameObject& doll = floating(g, "Doll", {-3, 0});
  GameObject& pistol = floating(g, "Pistol", {3, 0});
  g.frames(2);
  std::vector<GameObject*> parts;
  doll.collectSubtree(parts);
  // The collider at this point may belong to an overlapping part, so the test follows whichever
  // object the pick returns, not the one it aimed at.
  const Collider2D* picked = game::pointerPick(g.engine(), parts.back()->transform().position().xy());
  ASSERT_NE(picked, nullptr);
  GameObject& part = picked->gameObject();
  auto* drag = g.scene().findComponent<game::DragDetect>();
  ASSERT_NE(drag, nullptr);

  tab();
  ASSERT_TRUE(field->isFocused());
  pointAt(part.transform().position().xy());
  // The word contains Q, E, R and T, which act as sandbox commands when nobody types. It is typed
  // here but not sent.
  const std::pair<Key, const char*> word[] = {{Key::Q, "q"}, {Key::U, "u"}, {Key::E, "e"}, {Key::N, "n"},
                                              {Key::T, "t"}, {Key::A, "a"}, {Key::R, "r"}, {Key::L, "l"}};
  for (const auto& [k, character] : word) key(k, character);
  EXPECT_EQ(field->text, "quentarl");
  EXPECT_FALSE(part.pendingRemoval()) << "Q deleted the doll part under the pointer";
  EXPECT_FALSE(drag->Welding) << "R or T started a weld or a hinge";

  pointAt(pistol.transform().position().xy());
  key(Key::E, "e");
  // Both keys are held together for two frames. Only Space brings a character, so the field gains
  // one blank after the e.
  input->pressKey(Key::Space, true);
  input->typeText(" ");
  input->pressKey(Key::RightAlt, true);
  g.frames(2);
  EXPECT_FLOAT_EQ(g.engine().clock().timeScale, 1) << "Space or Right Alt changed time";
  input->pressKey(Key::Space, false);
  input->pressKey(Key::RightAlt, false);
  g.frames(2);
  EXPECT_EQ(field->text, "quentarle ");
  EXPECT_EQ(g.scene().find("HandgunBullet(Clone)"), nullptr) << "E fired the pistol under the pointer";

  // Return ends editing; once the field has let go the same keys act again.
  key(Key::Return, "");
  EXPECT_FALSE(field->isFocused());
  key(Key::E, "e");
  EXPECT_NE(g.scene().find("HandgunBullet(Clone)"), nullptr) << "E acts once nobody types";
  pointAt(part.transform().position().xy());
  // A Ref turns empty when its object is destroyed, so it can still be asked afterwards, which the
  // plain reference part cannot.
  Ref<GameObject> watched;
  watched = &part;
  key(Key::Q, "q");
  EXPECT_FALSE(watched) << "Q acts once nobody types";
}

TEST_F(Console, ALongPastedLineIsCutToTheFieldsLimitAndAnsweredAtOnce) {
  tab();
  ASSERT_TRUE(field->isFocused());
  // That is 1,048,576 characters, far more than the field is expected to hold.
  input->setClipboardText(std::string(1 << 20, 'x'));
  input->pressKey(Key::LeftCtrl, true);
  input->pressKey(Key::V, true);
  g.frames(1);
  input->pressKey(Key::V, false);
  input->pressKey(Key::LeftCtrl, false);
  g.frames(1);
  ASSERT_GT(field->characterLimit, 40) << "room for every command";
  EXPECT_EQ(field->text, std::string(static_cast<std::size_t>(field->characterLimit), 'x'));
  c->Send();
  EXPECT_EQ(log->text, "Command '" + field->text + "' not found.");
  g.frames(2);
}

TEST(ConsoleFaults, MissingPartsAreReportedAndTheGameGoesOn) {
  Game g("Worlds/Menu");
  GameObject& obj = g.scene().create("BareConsole");
  auto& bare = obj.addComponent<console>();
  // Whatever the new component logs in its first frame is cleared next, so the counts below belong
  // to Send() alone.
  g.frames(1);
  g.engine().log().clearRecent();
  bare.Send();  // no input field
  EXPECT_EQ(countLines(g.engine(), "[error]"), 1);

  GameObject& fieldObj = g.scene().create("Field");
  auto& field = fieldObj.addComponent<InputField>();
  bare.input = &field;
  struct Case {
    const char* command;
    int errors;
  };
  // No answer line; for the hammer also no template.
  for (const Case& k : {Case{"help", 1}, Case{"powerandmass", 2}, Case{"unknown", 1}}) {
    // Cleared for each command so the counts do not add up: powerandmass gives two lines by
    // itself, for the answer line and the template.
    g.engine().log().clearRecent();
    field.setText(k.command);
    bare.Send();
    EXPECT_EQ(countLines(g.engine(), "[error]"), k.errors) << k.command;
  }
  g.frames(1);
}

}  // namespace
}  // namespace pz::test
