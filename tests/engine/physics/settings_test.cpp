// The physics settings file: defaults, a good file, and bad files.

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "engine/physics/physics_settings.h"
#include "engine/platform/log.h"

namespace pz {
namespace {

// Pins down the values physics settings take with no file, with the shipped file, with text that
// sets many keys, and with input that cannot be used. PhysicsSettings::parse is given JSON text
// and an error string, PhysicsSettings::load a path and a Log. Loads are judged by the log's
// recent lines as well as by the settings that come back, so echoing to stderr is switched off
// first.
TEST(PhysicsSettings, DefaultsNameNoLayerAndLetEveryLayerCollide) {
  const PhysicsSettings s;
  EXPECT_EQ(s.gravity, (Vec2{0, -9.81f}));
  for (const std::string& name : s.layerNames) EXPECT_EQ(name, "");
  EXPECT_EQ(s.nameToLayer("Ignore Raycast"), -1);
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b) ASSERT_TRUE(s.layersCollide(a, b)) << a << " " << b;
  // The mask holds one bit per layer. The shipped table puts this layer at 2, so the bit tested is
  // 1u << 2 = 4.
  EXPECT_EQ(kDefaultRaycastLayers & (1u << kIgnoreRaycastLayer), 0u);
}

TEST(PhysicsSettings, ShippedFileHoldsTheGamesLayerTable) {
  Log log;
  log.setEchoToStderr(false);
  const PhysicsSettings s = PhysicsSettings::load(std::filesystem::path(PZ_SOURCE_DIR) / "content/physics.json", log);
  EXPECT_TRUE(log.recent().empty()) << (log.recent().empty() ? "" : log.recent().front());
  const std::pair<int, const char*> named[] = {
      {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},
      {5, "UI"},      {8, "Scenery"},       {9, "Bullets"},        {10, "NoCollision"}};
  for (const auto& [layer, name] : named) EXPECT_EQ(s.nameToLayer(name), layer) << name;
  EXPECT_EQ(s.nameToLayer("Ignore Raycast"), kIgnoreRaycastLayer);
  // The range includes 10 itself, so two objects on that layer do not collide either.
  for (int other = 0; other < 32; ++other) EXPECT_FALSE(s.layersCollide(10, other)) << other;
  EXPECT_FALSE(s.layersCollide(9, 9)) << "bullets pass through each other";
  EXPECT_TRUE(s.layersCollide(9, 8));
  EXPECT_TRUE(s.layersCollide(8, 0));
  EXPECT_TRUE(s.layersCollide(0, 0));
}

TEST(PhysicsSettings, FileSetsIterationsLayersAndPairs) {
  std::string error;
  const PhysicsSettings s = PhysicsSettings::parse(
      R"({"gravity": [0, -5], "velocityIterations": 6, "layers": ["A", "B"], "ignorePairs": [[3, 4]],
          "collideNothing": [12], "queriesHitTriggers": false, "worldFloor": -60})",
      &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.gravity.y, -5);
  EXPECT_EQ(s.velocityIterations, 6);
  EXPECT_EQ(s.nameToLayer("B"), 1);
  // The file names the pair as [3, 4] and the question is put as (4, 3): an ignored pair holds in
  // both orders.
  EXPECT_FALSE(s.layersCollide(4, 3));
  EXPECT_TRUE(s.layersCollide(3, 3));
  EXPECT_FALSE(s.layersCollide(12, 0));
  EXPECT_FALSE(s.queriesHitTriggers);
  EXPECT_EQ(s.worldFloor, -60.0f);
  EXPECT_FALSE(PhysicsSettings{}.worldFloor) << "without one, bodies fall to the world's bounds";
}

TEST(PhysicsSettings, BadFilesGiveOneErrorLineAndTheDefaults) {
  // Each text fails in its own way: broken syntax, a vector one number short, a layer above 31,
  // zero iterations, wrong types, a misspelt key, a floor out of range and a top level that is no
  // object.
  const char* bad[] = {
      "{ not json",
      R"({"gravity": [0]})",
      R"({"ignorePairs": [[1, 40]]})",
      R"({"velocityIterations": 0})",
      R"({"layers": "Default"})",
      R"({"gravty": [0, -1]})",
      R"({"worldFloor": "low"})",
      R"({"worldFloor": -1e9})",
      R"([1, 2])",
  };
  const auto dir = std::filesystem::temp_directory_path() / ("pz-physics-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* text : bad) {
    const auto file = dir / "physics.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // opens the file.
    std::ofstream(file) << text;
    Log log;
    log.setEchoToStderr(false);
    const PhysicsSettings s = PhysicsSettings::load(file, log);
    ASSERT_EQ(log.recent().size(), 1u) << text;
    EXPECT_NE(log.recent().front().find("[error]"), std::string::npos) << text;
    EXPECT_NE(log.recent().front().find("using the defaults"), std::string::npos) << text;
    EXPECT_EQ(s.gravity, (Vec2{0, -9.81f})) << text;
    EXPECT_EQ(s.velocityIterations, 8) << text;
    // The shipped table lets layer 10 collide with nothing, so a true here tells the built-in
    // defaults from that table.
    EXPECT_TRUE(s.layersCollide(10, 0)) << text;
  }
  Log log;
  log.setEchoToStderr(false);
  PhysicsSettings::load(dir / "missing.json", log);
  EXPECT_EQ(log.recent().size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pz
