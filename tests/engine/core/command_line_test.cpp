// The command line and the input script format.
#include <gtest/gtest.h>

#include "engine/core/command_line.h"

namespace pz {
namespace {

// Puts a program name in front of the options, because the first argument is not read as one, then
// passes the count taken after that insertion. The vector comes by value, so a test's own list
// stays as written. Its array has no null after the last entry, unlike the one main receives, so
// the count is the only end the parser has.
std::optional<CommandLine> parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "plimzot");
  return parseCommandLine(static_cast<int>(args.size()), args.data(), error);
}

// Options that take a value read it from the next argument, while --headless, --profile and
// --fp-traps stand alone. Mixing both kinds shows that a flag does not swallow the option after
// it.
TEST(CommandLine, AllOptions) {
  std::string error;
  auto cl = parse({"--headless", "--frames", "120", "--frame-time", "0.02", "--scene", "Worlds/Default", "--data-dir",
                   "/tmp/x", "--device", "handheld", "--seed", "9", "--log", "/tmp/x.log", "--record", "/tmp/x.rec",
                   "--profile", "--fp-traps"},
                  error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->config.headless);
  EXPECT_EQ(cl->config.frames, 120);
  EXPECT_FLOAT_EQ(*cl->config.frameTime, 0.02f);
  EXPECT_EQ(cl->config.scene, "Worlds/Default");
  EXPECT_EQ(cl->config.persistentDataPath, "/tmp/x");
  EXPECT_EQ(cl->config.device, DeviceType::Handheld);
  EXPECT_EQ(cl->config.seed, 9u);
  EXPECT_EQ(cl->config.recordFile, "/tmp/x.rec");
  EXPECT_TRUE(cl->config.printProfile);
  EXPECT_TRUE(cl->config.trapInvalidFloats);
}

// The value is what follows the equals sign, spaces included, so "Worlds/Points Mode" stays whole.
// One option keeps the two-argument form to show that both can share a command line.
TEST(CommandLine, ValuesMayFollowAnEqualsSign) {
  std::string error;
  auto cl =
      parse({"--frames=30", "--seed=4", "--scene=Worlds/Points Mode", "--frame-time", "0.5", "--stats=60"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->config.frames, 30);
  EXPECT_EQ(cl->config.seed, 4u);
  EXPECT_EQ(cl->config.scene, "Worlds/Points Mode");
  EXPECT_FLOAT_EQ(*cl->config.frameTime, 0.5f);
  EXPECT_EQ(cl->config.statsEvery, 60);
}

// The help flag follows a complete option here, so it has to be recognised beyond the first place.
TEST(CommandLine, HelpAndVersionStopBeforeTheGame) {
  std::string error;
  auto help = parse({"--frames", "3", "--help"}, error);
  ASSERT_TRUE(help) << error;
  EXPECT_TRUE(help->showHelp);
  // Each name is searched for as plain text in the help, so an option dropped from the help text
  // fails here by name.
  for (const char* option : {"--headless", "--frames", "--frame-time", "--script", "--record", "--stats", "--scene",
                             "--data-dir", "--device", "--seed", "--log", "--profile", "--version", "--help"})
    EXPECT_NE(commandLineHelp().find(option), std::string::npos) << option;
  auto version = parse({"--version"}, error);
  ASSERT_TRUE(version) << error;
  EXPECT_TRUE(version->showVersion);
  EXPECT_FALSE(version->showHelp);
  EXPECT_STRNE(gameVersion(), "");
}

TEST(CommandLine, BadOptionsAreNamed) {
  struct Case {
    std::vector<const char*> args;
    // The option as the message must give it, without its value: "--frames=ten" has to be reported
    // with "--frames" in the text.
    const char* named;
  };
  // The cases cover an unknown option, a missing value, values of the wrong kind or range in both
  // spellings, a script file that cannot be read, a word that is no option, and a value given to a
  // plain flag.
  const std::vector<Case> bad = {{{"--bogus"}, "--bogus"},
                                 {{"--frames"}, "--frames"},
                                 {{"--frames", "ten"}, "--frames"},
                                 {{"--frame-time", "-1"}, "--frame-time"},
                                 {{"--device", "toaster"}, "--device"},
                                 {{"--seed", "x"}, "--seed"},
                                 {{"--script", "/nonexistent/script.txt"}, "--script"},
                                 {{"--frames=ten"}, "--frames"},
                                 {{"--stats", "0"}, "--stats"},
                                 {{"stray"}, "stray"},
                                 {{"--headless=maybe"}, "--headless"}};
  for (const Case& c : bad) {
    // A fresh string for each case, so a message from the case before cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(parse(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST(Script, EveryEventKind) {
  std::string error;
  // The first line is only a comment and gives no event, so thirteen lines make twelve events, and
  // the "3 key up Q" line is index 1.
  auto events = parseScript(R"(# a comment
3 key down Q
3 key up Q
4 mouse move 640 360
5 mouse world 1.5 -2
6 mouse down left
7 mouse up middle
8 click Canvas/buttonRight
9 text "Colt \"Python\" é"
10 axis "Horizontal Controller" 0.5
11 button down (A) Controller
12 screenshot /tmp/shot.png   # trailing comment
13 quit
)",
                            "s.txt", error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 12u);
  EXPECT_EQ((*events)[0].type, ScriptEvent::Type::Key);
  EXPECT_TRUE((*events)[0].down);
  EXPECT_EQ((*events)[0].name, "Q");
  EXPECT_EQ((*events)[3].type, ScriptEvent::Type::MouseWorld);
  EXPECT_FLOAT_EQ((*events)[3].y, -2);
  EXPECT_EQ((*events)[7].text, "Colt \"Python\" é");
  EXPECT_EQ((*events)[8].name, "Horizontal Controller");
  EXPECT_FLOAT_EQ((*events)[8].value, 0.5f);
  // The trailing comment and the spaces before it are not part of the path.
  EXPECT_EQ((*events)[10].name, "/tmp/shot.png");
  EXPECT_EQ((*events)[11].type, ScriptEvent::Type::Quit);
}

TEST(Script, AFormattedEventReadsBackAsItself) {
  using T = ScriptEvent::Type;
  // Fields a kind does not use keep their defaults, so the loop below can compare all the fields
  // for any kind and also catch a value that lands in the wrong one.
  auto make = [](T type, std::string name = {}, bool down = false, float x = 0, float y = 0) {
    ScriptEvent e;
    e.frame = 42;
    e.type = type;
    e.name = std::move(name);
    e.down = down;
    e.x = x;
    e.y = y;
    return e;
  };
  // Values picked to break a careless writer: an empty name, names with spaces, a # that must not
  // start a comment, and floats that six digits cannot carry. One third written as 0.333333 would
  // read back as a different float.
  std::vector<ScriptEvent> events = {make(T::Key, "RightAlt", true),
                                     make(T::Key, "Q", false),
                                     make(T::Key, "", true),
                                     make(T::Key, "two words"),
                                     make(T::MouseMove, "", false, 0.1f, 1e-7f),
                                     make(T::MouseWorld, "", false, -3.4028235e38f, 1.0f / 3),
                                     make(T::MouseWheel, "", false, 0, -2.5f),
                                     make(T::MouseButton, "x2", true),
                                     make(T::Click, "Canvas/Item Input # 2"),
                                     make(T::Button, "(A) Controller", true),
                                     make(T::Screenshot, "/tmp/a b.png"),
                                     make(T::Quit)};
  ScriptEvent text = make(T::Text);
  // The newline must be escaped in the written line: left raw, it would split the event over two
  // lines of script.
  text.text = "a \"quoted\" \\ back\nslash\t#not a comment\r";
  events.push_back(text);
  ScriptEvent axis = make(T::Axis, "Horizontal Controller");
  axis.value = 0.73400003f;
  events.push_back(axis);
  for (const ScriptEvent& e : events) {
    const std::string line = formatScriptEvent(e);
    std::string error;
    auto back = parseScript(line, "s.txt", error);
    ASSERT_TRUE(back) << line << ": " << error;
    ASSERT_EQ(back->size(), 1u) << line;
    const ScriptEvent& b = back->front();
    EXPECT_EQ(b.frame, 42) << line;
    EXPECT_EQ(b.type, e.type) << line;
    EXPECT_EQ(b.down, e.down) << line;
    EXPECT_EQ(b.name, e.name) << line;
    EXPECT_EQ(b.text, e.text) << line;
    EXPECT_EQ(b.x, e.x) << line;  // bit for bit, not nearly
    EXPECT_EQ(b.y, e.y) << line;
    EXPECT_EQ(b.value, e.value) << line;
  }
}

TEST(Script, BadLinesAreNamed) {
  // In turn: a frame that is no number, an unknown event, an unknown direction, an unknown button,
  // text without quotes, an unclosed quote, a missing coordinate, a bad number and a surplus word.
  for (const char* line : {"x key down Q", "3 jump", "3 key sideways Q", "3 mouse down thumb", "3 text unquoted",
                           "3 text \"open", "3 mouse move 1", "3 axis H notanumber", "3 quit now"}) {
    std::string error;
    EXPECT_FALSE(parseScript(std::string("1 quit\n") + line + "\n", "s.txt", error)) << line;
    EXPECT_NE(error.find("s.txt:2"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pz
