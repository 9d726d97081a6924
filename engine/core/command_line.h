#pragma once
// The command line (plimzot [options]) and the timed input script of --script.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace pz {

/// One line of an input script: "FRAME what ...".
struct ScriptEvent {
  enum class Type { Key, MouseMove, MouseWorld, MouseButton, MouseWheel, Click, Text, Axis, Button, Screenshot, Quit };
  long long frame = 0;  ///< the frame (1 = the first) whose input this event joins
  Type type = Type::Quit;
  bool down = false;   ///< key, mouse button, controller button: pressed or released
  std::string name;    ///< key name, button (left|right|middle|x1|x2), object path, axis or file
  float x = 0, y = 0;  ///< mouse position (window pixels or world units) or wheel notches
  float value = 0;     ///< axis value
  std::string text;    ///< typed text
  int line = 0;        ///< line in the script, for messages
};

struct CommandLine {
  EngineConfig config;
  std::vector<ScriptEvent> script;
  bool showHelp = false;     ///< -h or --help: print commandLineHelp() and stop
  bool showVersion = false;  ///< --version: print "plimzot <version>" and stop
};

/// Parses argv (through CLI11: "--opt value" and "--opt=value" alike); on a bad option or script
/// line returns nothing and error names it.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string& error);
/// Parses a script's text; on a bad line returns nothing and error names the line.
std::optional<std::vector<ScriptEvent>> parseScript(const std::string& text, const std::string& source,
                                                    std::string& error);
/// The event as one script line that parseScript reads back as the same event (the line number
/// aside); floats keep every bit.
std::string formatScriptEvent(const ScriptEvent& e);
/// The usage text of every option.
std::string commandLineHelp();
/// The game's version ("1.0.0").
const char* gameVersion();

}  // namespace pz
