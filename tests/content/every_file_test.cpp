// Every scene and template the game ships loads without an authoring fault, with every sprite
// and sound it names, and every scene a player reaches runs its first second with no error line.
#include <gtest/gtest.h>

#include "engine/core/content.h"
#include "tests/support/sandbox_world.h"
#include "tests/support/test_engine.h"

namespace pz::test {
namespace {

// The directory iterator gives no fixed order, so the sort keeps failures in the same order on
// each machine. A missing folder yields an empty list rather than an exception.
std::vector<std::filesystem::path> contentFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  if (!std::filesystem::exists(folder)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Content, EverySceneAndTemplateLoads) {
  TestEngine t;
  const auto scenes = contentFiles(t->content().scenesFolder());
  const auto templates = contentFiles(t->content().templatesFolder());
  // Without these two checks an empty or misplaced folder would let the loops below run zero times
  // and the test pass.
  EXPECT_FALSE(scenes.empty());
  EXPECT_FALSE(templates.empty());
  for (const auto& file : scenes) {
    SCOPED_TRACE(file.string());
    EXPECT_NO_THROW(t->content().checkFile(file));
  }
  for (const auto& file : templates) {
    SCOPED_TRACE(file.string());
    // A template is asked for by its bare file stem, so a subfolder is no part of its name.
    EXPECT_NE(t->content().getTemplate(file.stem().string()), nullptr);
  }
  // A search from position 0 backwards matches just a line that begins with the tag, not one that
  // mentions it later.
  for (const auto& line : t->log().recent()) EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
}

TEST(Content, EveryScenePathOfTheGameExists) {
  TestEngine t;
  for (const char* path :
       {"Boot", "Worlds/Menu", "Worlds/Default", "Worlds/Tutorial", "Worlds/Tutorial Andoid", "Worlds/Controls",
        "Worlds/Settings", "Worlds/Achieve", "Worlds/RagdollChamber", "Worlds/CustomItems", "Worlds/Points"})
    EXPECT_TRUE(std::filesystem::exists(t->content().scenesFolder() / (std::string(path) + ".json"))) << path;
}

// A component that reports a fault where there is none hides the real ones among false alarms: a
// shipped scene, reached from the boot scene on either kind of device, with the secret items locked
// or shown, runs with no error line.
TEST(Content, EveryPlayableSceneRunsItsFirstSecondWithNoErrorLine) {
  for (DeviceType device : {DeviceType::Desktop, DeviceType::Handheld}) {
    for (bool secrets : {false, true}) {
      for (const char* path :
           {"Worlds/Menu", "Worlds/Default", "Worlds/Tutorial", "Worlds/Tutorial Andoid", "Worlds/Controls",
            "Worlds/Settings", "Worlds/Achieve", "Worlds/RagdollChamber", "Worlds/CustomItems", "Worlds/Points"}) {
        SCOPED_TRACE(std::string(path) + (device == DeviceType::Desktop ? " on a desktop" : " on a phone") +
                     (secrets ? ", secrets shown" : ""));
        SandboxOptions o{.device = device, .scene = path, .bootFrames = 2, .forgetBootLog = true};
        if (secrets) o.preferences.emplace_back("secretUnlocked", 1);
        SandboxWorld s(o);
        s.seconds(1);
        for (const auto& line : s.engine().log().recent())
          EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
      }
    }
  }
}

}  // namespace
}  // namespace pz::test
