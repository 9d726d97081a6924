#pragma once
// GameConfig: the game's configuration strings, kept in the data folder's config.json so that
// changing one needs no rebuild. The boot component reads the file at start-up; until then, and
// for a value the file lacks or gets wrong (one error line each), the value is empty and what
// depends on it stays off: no donation page opens, no console phrase matches.

#include <string>
#include <string_view>

namespace pz {
class Engine;
}

namespace pz::game {

struct GameConfig {
  static constexpr std::string_view kFile = "config.json";

  static inline std::string donationUrl;    ///< the donation page (http or https)
  static inline std::string consolePhrase;  ///< forty binary digits; sent to the console, they unlock ach_hacker

  /// Reads kFile from the engine's data folder into the fields above (each empty on failure).
  static void read(Engine& engine);
  /// Reads configuration JSON text (what read() does with the file's text); problems go to the log
  /// as error lines naming source.
  static void parse(Engine& engine, std::string_view text, const std::string& source);
};

}  // namespace pz::game
