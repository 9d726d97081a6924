/*
 * Loads two static strings from a JSON file in the data folder. read fetches the bytes and passes
 * them to parse, which checks each value separately and stores either the value or an empty
 * string. Both fields are emptied when the file or its JSON fails, so a repeated read keeps no old
 * value.
 */
#include "game/common/GameConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/platform/files.h"

namespace pz::game {

namespace {

constexpr std::size_t kPhraseDigits = 40;

// Both tests are needed: an empty string passes the character test but fails on length, while
// forty characters with a 2 among them fail the character test.
bool isBinaryPhrase(const std::string& s) {
  return s.size() == kPhraseDigits && s.find_first_not_of("01") == std::string::npos;
}

// Searching backwards from position 0 can match only at the very start, which makes this a
// case-sensitive prefix test.
bool isWebAddress(const std::string& s) { return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0; }

/// The string at key, or empty with an error line when it is missing, not a string or not valid.
std::string readString(Engine& engine, const nlohmann::json& root, const char* key, bool (*valid)(const std::string&),
                       const char* what, const std::string& source) {
  const auto it = root.find(key);
  // The order matters: the iterator must be valid before it is used, and get would throw on a
  // value that is not a string.
  if (it == root.end() || !it->is_string() || !valid(it->get<std::string>())) {
    engine.log().error(source + ": \"" + key + "\" must be " + what + "; it is left off");
    return {};
  }
  return it->get<std::string>();
}

}  // namespace

void GameConfig::parse(Engine& engine, std::string_view text, const std::string& source) {
  donationUrl.clear();
  consolePhrase.clear();
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends in the same branch as an array.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) {
    engine.log().error(source + " is not a JSON object; the donation page and the console phrase are off");
    return;
  }
  donationUrl = readString(engine, root, "donationUrl", isWebAddress, "an http or https address", source);
  consolePhrase = readString(engine, root, "consolePhrase", isBinaryPhrase, "forty binary digits", source);
}

void GameConfig::read(Engine& engine) {
  const auto file = engine.dataPath() / kFile;
  std::string error;
  const auto bytes = readWholeFile(file, error, 1u << 20);
  if (!bytes) {
    donationUrl.clear();
    consolePhrase.clear();
    engine.log().error("cannot read " + file.string() + ": " + error +
                       "; the donation page and the console phrase are off");
    return;
  }
  parse(engine, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file.string());
}

}  // namespace pz::game
