/*
 * Turns the program's arguments into a CommandLine, and converts timed input between script text
 * and ScriptEvent lists. CLI11 splits the arguments into raw strings, which are then converted and
 * range-checked one option at a time; a script file named there is read and parsed in the same
 * pass. Each script line is split into words and then matched against the event grammar, and
 * formatScriptEvent writes that same grammar back. The first failure stops the work and comes back
 * as an empty optional with a message in error.
 */
#include "engine/core/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>

namespace pz {

namespace {

// The whole string must be used up, so "12x" fails. Floats must also be finite, as stod accepts
// "nan" and "inf"; its exceptions for text without a number or out of range become false. out may
// already have changed when the answer is false.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      std::size_t used = 0;
      out = static_cast<T>(std::stod(s, &used));
      return used == s.size() && std::isfinite(static_cast<double>(out));
    } catch (...) {
      return false;
    }
  } else {
    // from_chars takes no leading blank or plus sign, and no minus for an unsigned type, so a seed
    // of -1 is refused.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

char unescape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    // Any other character stands for itself, which is how an escaped quote or backslash comes
    // through.
    default: return c;
  }
}

/// Splits a line into words; a "quoted string" with \" and \\ escapes is one word.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted) {
  std::size_t i = 0;
  while (i < line.size()) {
    // A carriage return counts as a blank, so lines ending in CRLF split the same way.
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    // A comment starts only where a word could: a#b stays one word, while a #b leaves just a.
    if (line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // Tested before the closing quote, so an escaped quote does not end the string. A
        // backslash that ends the line is kept as an ordinary character, and the string is then
        // unclosed.
        if (line[i] == '\\' && i + 1 < line.size()) {
          w += unescape(line[i + 1]);
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        w += line[i++];
      }
      if (!closed) return false;
      words.push_back(w);
      quoted.push_back(true);
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
      words.push_back(w);
      // quoted stays index for index with words, because parseLine looks up the flag by word
      // position.
      quoted.push_back(false);
    }
  }
  return true;
}

// Needs at least one word, since w[0] is read unchecked; parseScript skips lines without words
// before calling.
std::optional<ScriptEvent> parseLine(const std::vector<std::string>& w, const std::vector<bool>& quoted,
                                     std::string& why) {
  ScriptEvent e;
  if (!parseNumber(w[0], e.frame) || e.frame < 0) {
    why = "the line must start with a frame number";
    return {};
  }
  if (w.size() < 2) {
    why = "missing event after the frame number";
    return {};
  }
  const std::string& what = w[1];
  // n counts every word of the line, the frame and event name included, hence the n - 2 in the
  // message: "10 key down" has three words where four are needed, and is told that key takes 2
  // arguments.
  auto need = [&](std::size_t n) {
    if (w.size() != n) why = "\"" + what + "\" takes " + std::to_string(n - 2) + " argument(s)";
    return w.size() == n;
  };
  // Names of objects, axes and buttons may hold blanks ("(A) Controller"): they take the rest.
  auto rest = [&](std::size_t from, std::size_t end) {
    // Unquoted words are joined by a single blank whatever stood between them; a quoted word keeps
    // its own spacing.
    std::string out;
    for (std::size_t i = from; i < end; ++i) out += (i > from ? " " : "") + w[i];
    return out;
  };
  auto atLeast = [&](std::size_t n) {
    if (w.size() < n) why = "\"" + what + "\" needs " + std::to_string(n - 2) + " argument(s)";
    return w.size() >= n;
  };
  // The result says whether the word was valid, not which direction it gave; the direction goes
  // into e.down.
  auto upDown = [&](const std::string& s) {
    if (s == "down") {
      e.down = true;
      return true;
    }
    if (s == "up") {
      e.down = false;
      return true;
    }
    why = "expected down or up, not \"" + s + "\"";
    return false;
  };
  using T = ScriptEvent::Type;
  if (what == "key") {
    // The count is checked first, so w[2] and w[3] exist by the time they are read. The other
    // branches keep the same order.
    if (!need(4) || !upDown(w[2])) return {};
    e.type = T::Key;
    e.name = w[3];
  } else if (what == "mouse") {
    if (w.size() < 3) {
      why = "\"mouse\" needs move, world, wheel, down or up";
      return {};
    }
    // The third word decides the form: these three take two numbers, and anything else has to be a
    // direction followed by a button name.
    if (w[2] == "move" || w[2] == "world" || w[2] == "wheel") {
      if (!need(5)) return {};
      e.type = w[2] == "move" ? T::MouseMove : w[2] == "world" ? T::MouseWorld : T::MouseWheel;
      if (!parseNumber(w[3], e.x) || !parseNumber(w[4], e.y)) {
        why = "expected two numbers";
        return {};
      }
    } else {
      if (!need(4) || !upDown(w[2])) return {};
      if (w[3] != "left" && w[3] != "right" && w[3] != "middle" && w[3] != "x1" && w[3] != "x2") {
        why = "expected left, right, middle, x1 or x2";
        return {};
      }
      e.type = T::MouseButton;
      e.name = w[3];
    }
  } else if (what == "click") {
    if (!atLeast(3)) return {};
    e.type = T::Click;
    e.name = rest(2, w.size());
  } else if (what == "text") {
    if (!need(3)) return {};
    // The words alone no longer show whether quotes were there, so the flag from splitWords is
    // needed.
    if (!quoted[2]) {
      why = "text must be in double quotes";
      return {};
    }
    e.type = T::Text;
    e.text = w[2];
  } else if (what == "axis") {
    if (!atLeast(4)) return {};
    e.type = T::Axis;
    // The last word is the value and everything before it the name: "30 axis Left Stick 0.5" gives
    // the name "Left Stick" and the value 0.5.
    e.name = rest(2, w.size() - 1);
    if (!parseNumber(w.back(), e.value)) {
      why = "expected an axis value";
      return {};
    }
  } else if (what == "button") {
    if (!atLeast(4) || !upDown(w[2])) return {};
    e.type = T::Button;
    // The direction comes before the name here, so the name can run to the end of the line.
    e.name = rest(3, w.size());
  } else if (what == "screenshot") {
    if (!atLeast(3)) return {};
    e.type = T::Screenshot;
    e.name = rest(2, w.size());
  } else if (what == "quit") {
    if (!need(2)) return {};
    e.type = T::Quit;
  } else {
    why = "unknown event \"" + what + "\"";
    return {};
  }
  return e;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parseScript(const std::string& text, const std::string& source,
                                                    std::string& error) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in a message matches the line in the file.
    ++number;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!splitWords(line, words, quoted)) {
      error = source + ":" + std::to_string(number) + ": unclosed quote: " + line;
      return std::nullopt;
    }
    if (words.empty()) continue;
    std::string why;
    auto e = parseLine(words, quoted, why);
    if (!e) {
      error = source + ":" + std::to_string(number) + ": " + why + ": " + line;
      return std::nullopt;
    }
    // Kept with the event because sorting by frame can move it away from its place in the file.
    e->line = number;
    events.push_back(std::move(*e));
  }
  // Lines may come in any frame order. The sort has to be stable so that events of one frame keep
  // their file order, such as a key going down and then up.
  std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
  return events;
}

namespace {

/// A word that splitWords reads back as itself: quoted when it holds blanks, quotes, a comment
/// sign or escapes.
std::string quoteIfNeeded(const std::string& word, bool always = false) {
  // An empty word needs quotes or it would vanish when read back. always is for text events, which
  // parseLine refuses without quotes.
  bool plain = !always && !word.empty();
  for (char c : word)
    if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '#' || c == '\\') plain = false;
  if (plain) return word;
  std::string out = "\"";
  for (char c : word) {
    // A raw line break would cut the event in two, since parseScript reads line by line.
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

/// Nine significant digits bring every float back bit for bit.
std::string exactFloat(float v) {
  // The longest result is 15 characters, as in -1.23456789e-10, so 32 leaves ample room.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

}  // namespace

std::string formatScriptEvent(const ScriptEvent& e) {
  using T = ScriptEvent::Type;
  const std::string frame = std::to_string(e.frame) + " ";
  const std::string upDown = e.down ? "down " : "up ";
  switch (e.type) {
    case T::Key: return frame + "key " + upDown + quoteIfNeeded(e.name);
    case T::MouseMove: return frame + "mouse move " + exactFloat(e.x) + " " + exactFloat(e.y);
    case T::MouseWorld: return frame + "mouse world " + exactFloat(e.x) + " " + exactFloat(e.y);
    case T::MouseWheel: return frame + "mouse wheel " + exactFloat(e.x) + " " + exactFloat(e.y);
    case T::MouseButton: return frame + "mouse " + upDown + quoteIfNeeded(e.name);
    case T::Click: return frame + "click " + quoteIfNeeded(e.name);
    case T::Text: return frame + "text " + quoteIfNeeded(e.text, true);
    case T::Axis: return frame + "axis " + quoteIfNeeded(e.name) + " " + exactFloat(e.value);
    case T::Button: return frame + "button " + upDown + quoteIfNeeded(e.name);
    case T::Screenshot: return frame + "screenshot " + quoteIfNeeded(e.name);
    case T::Quit: return frame + "quit";
  }
  // Each case above returns, so this is reached only by a type value that has no case.
  return frame + "quit";
}

namespace {

/// Every option's text as given; checked and converted after CLI11 has split the command line.
struct OptionTexts {
  // Plain strings keep CLI11 from converting the values, so parseNumber's rules and the messages
  // in applyTexts apply. An empty optional means the option was not given.
  std::optional<std::string> frames, frameTime, script, record, stats, scene, dataDir, device, seed, log;
};

// The app keeps references into cl and texts and writes to them while parsing, so both must
// outlive its use. Flags go straight into cl.config, while valued options wait in texts for
// applyTexts.
std::unique_ptr<CLI::App> makeApp(CommandLine& cl, OptionTexts& texts) {
  auto app = std::make_unique<CLI::App>("A 2D ragdoll physics sandbox.", "plimzot");
  app->set_help_flag("-h,--help", "this text");
  app->set_version_flag("--version", std::string("plimzot ") + PZ_VERSION, "the game's version");
  app->add_flag("--headless", cl.config.headless, "no window and no audio device; frames run back to back");
  app->add_option("--frames", texts.frames, "quit after N frames (quit hooks run)")->type_name("N");
  app->add_option("--frame-time", texts.frameTime, "fixed frame time in seconds (default 1/60 when headless)")
      ->type_name("S");
  app->add_option("--script", texts.script, "timed input, one event a line")->type_name("FILE");
  app->add_option("--record", texts.record, "write this run's input to FILE as a script, to replay with --script")
      ->type_name("FILE");
  app->add_option("--stats", texts.stats, "log frame time, memory and object count every N frames")->type_name("N");
  app->add_option("--scene", texts.scene, "load this scene instead of the first scene")->type_name("PATH");
  app->add_option("--data-dir", texts.dataDir, "persistent data folder")->type_name("DIR");
  app->add_option("--device", texts.device, "desktop, handheld, console or unknown")->type_name("KIND");
  app->add_option("--seed", texts.seed, "seed of the shared random generator")->type_name("N");
  app->add_option("--log", texts.log, "also write the engine log here")->type_name("FILE");
  app->add_flag("--profile", cl.config.printProfile, "print where the frames' time went, phase by phase, at quit");
  app->add_flag("--fp-traps", cl.config.trapInvalidFloats,
                "stop with SIGFPE where the game's own code first makes a NaN (not while drawing)");
  return app;
}

/// Checks and converts the values; false with error naming the option.
bool applyTexts(const OptionTexts& t, CommandLine& cl, std::string& error) {
  // Stops at the first bad value, with cl possibly half filled; parseCommandLine then discards it.
  // Zero frames is accepted here, whereas --stats needs at least 1.
  if (t.frames) {
    long long n = 0;
    if (!parseNumber(*t.frames, n) || n < 0) {
      error = "--frames needs a whole number, not \"" + *t.frames + "\"";
      return false;
    }
    cl.config.frames = n;
  }
  if (t.frameTime) {
    float s = 0;
    // The upper bound is inclusive: 10 passes and 10.5 is refused.
    if (!parseNumber(*t.frameTime, s) || s <= 0 || s > 10) {
      error = "--frame-time needs seconds above 0, not \"" + *t.frameTime + "\"";
      return false;
    }
    cl.config.frameTime = s;
  }
  if (t.stats) {
    int n = 0;
    if (!parseNumber(*t.stats, n) || n <= 0) {
      error = "--stats needs a whole number of frames above 0, not \"" + *t.stats + "\"";
      return false;
    }
    cl.config.statsEvery = n;
  }
  if (t.device) {
    cl.config.device = parseDeviceType(*t.device);
    if (!cl.config.device) {
      error = "--device needs desktop, handheld, console or unknown, not \"" + *t.device + "\"";
      return false;
    }
  }
  if (t.seed) {
    std::uint64_t n = 0;
    if (!parseNumber(*t.seed, n)) {
      error = "--seed needs a whole number, not \"" + *t.seed + "\"";
      return false;
    }
    cl.config.seed = n;
  }
  if (t.record) cl.config.recordFile = std::filesystem::path(*t.record);
  if (t.scene) cl.config.scene = *t.scene;
  if (t.dataDir) cl.config.persistentDataPath = *t.dataDir;
  if (t.log) cl.config.logFile = std::filesystem::path(*t.log);
  if (t.script) {
    std::ifstream in(*t.script);
    if (!in) {
      error = "--script: cannot read \"" + *t.script + "\"";
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto events = parseScript(text.str(), *t.script, error);
    // error already holds the script's name, line number and reason, so it is passed on as it is.
    if (!events) return false;
    cl.script = std::move(*events);
  }
  return true;
}

}  // namespace

std::string commandLineHelp() {
  // Built only for its help text. Using makeApp here too keeps the help in step with the options
  // that are really parsed.
  CommandLine cl;
  OptionTexts texts;
  return makeApp(cl, texts)->help();
}

std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string& error) {
  CommandLine cl;
  OptionTexts texts;
  auto app = makeApp(cl, texts);
  try {
    app->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CLI11 reports help and version requests as exceptions derived from ParseError, so these two
    // handlers must stand before the general one. Both return before applyTexts, so values given
    // alongside are not checked and no script is read.
    cl.showHelp = true;
    return cl;
  } catch (const CLI::CallForVersion&) {
    cl.showVersion = true;
    return cl;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  if (!applyTexts(texts, cl, error)) return std::nullopt;
  return cl;
}

/// The game's version, as --version prints it.
const char* gameVersion() { return PZ_VERSION; }

}  // namespace pz
