// The game's configuration strings: read from the content at start, each checked on its own, and
// what depends on one stays off while it is missing or wrong.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/common/GameConfig.h"
#include "tests/support/boot_helpers.h"

namespace pz::test {
namespace {

using game::GameConfig;

// Checks how the donation address and the console phrase get from JSON into GameConfig. Both live
// in static fields that outlast an engine, so the first test empties them before booting, and the
// second expects each parse to replace what the previous one left. A bad or absent value becomes
// an empty string and costs an error line, while the other value is still taken.
constexpr const char* kPhrase = "0111000001101100011010010110110101111010";

TEST(GameConfig, TheContentsFileIsReadAtStart) {
  TestEngine t;
  GameConfig::donationUrl.clear();
  GameConfig::consolePhrase.clear();
  t->preferences().setInt("doneTutorial", 1);
  boot(t);
  EXPECT_EQ(GameConfig::donationUrl, "https://example.org/donate");
  EXPECT_EQ(GameConfig::consolePhrase, kPhrase);
}

TEST(GameConfig, EachValueIsCheckedOnItsOwn) {
  struct Case {
    const char* json;
    const char* donation;
    const char* phrase;
    int errors;
  };
  const Case cases[] = {
      {R"({"donationUrl": "https://a.example/give", "consolePhrase": "1111111111000000000011111111110000000000"})",
       "https://a.example/give", "1111111111000000000011111111110000000000", 0},
      {R"({"donationUrl": "javascript:void", "consolePhrase": "0111000001101100011010010110110101111010"})", "",
       kPhrase, 1},
      {R"({"donationUrl": "http://a.example", "consolePhrase": "011100000110110001101001011011010111101"})",
       "http://a.example", "", 1},  // 39 digits
      {R"({"donationUrl": "http://a.example", "consolePhrase": "0111000001101100011010010110110101111012"})",
       "http://a.example", "", 1},
      {R"({"consolePhrase": 7})", "", "", 2},
      {R"(["not", "an", "object"])", "", "", 1},
      {"{ broken", "", "", 1},
  };
  TestEngine t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Over a good file read before: what this one lacks is off, not left from the last.
    GameConfig::parse(
        t.engine(),
        R"({"donationUrl": "https://old.example", "consolePhrase": "1010101010101010101010101010101010101010"})",
        "old.json");
    t->log().clearRecent();
    GameConfig::parse(t.engine(), c.json, "config.json");
    EXPECT_EQ(GameConfig::donationUrl, c.donation);
    EXPECT_EQ(GameConfig::consolePhrase, c.phrase);
    EXPECT_EQ(countLines(t.engine(), "[error] config.json"), c.errors);
  }
}

}  // namespace
}  // namespace pz::test
