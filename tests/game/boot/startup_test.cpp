// Start-up from the boot scene: the first scene, the achievement file, game services, --scene and
// the global settings with their doll colours.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/systems.h"
#include "engine/core/engine.h"
#include "engine/services/game_services.h"
#include "game/common/ValueHolder.h"
#include "game/common/scene_paths.h"
#include "tests/game/progress/ach_stream.h"
#include "tests/support/boot_helpers.h"

namespace pz::test {
namespace {

using game::ValueHolder;

// One row of the first-scene table. An empty doneTutorial leaves the preference unwritten for the
// boot, while the direct call to firstScene gets 0 in its place.
struct FirstSceneCase {
  std::optional<int> doneTutorial;  // nothing: key absent
  DeviceType device;
  const char* expected;
};

// Checks each row twice, by calling firstScene directly and by booting an engine, so the rule and
// its use at start-up cannot drift apart. In the table only doneTutorial 1 leads to the menu;
// absent, 0, 2 and -1 lead to a tutorial, "Worlds/Tutorial" on Desktop and "Worlds/Tutorial
// Andoid" on the other devices.
TEST(Startup, FirstSceneFollowsDoneTutorialAndTheDevice) {
  const FirstSceneCase cases[] = {
      {std::nullopt, DeviceType::Desktop, "Worlds/Tutorial"},
      {1, DeviceType::Desktop, "Worlds/Menu"},
      {2, DeviceType::Desktop, "Worlds/Tutorial"},
      {0, DeviceType::Desktop, "Worlds/Tutorial"},
      {std::nullopt, DeviceType::Handheld, "Worlds/Tutorial Andoid"},
      {1, DeviceType::Handheld, "Worlds/Menu"},
      {2, DeviceType::Handheld, "Worlds/Tutorial Andoid"},
      {-1, DeviceType::Console, "Worlds/Tutorial Andoid"},
      {1, DeviceType::Unknown, "Worlds/Menu"},
      {std::nullopt, DeviceType::Unknown, "Worlds/Tutorial Andoid"},
  };
  for (const FirstSceneCase& c : cases) {
    SCOPED_TRACE(std::string(deviceTypeName(c.device)) +
                 " doneTutorial=" + (c.doneTutorial ? std::to_string(*c.doneTutorial) : "absent"));
    EXPECT_EQ(game::scenes::firstScene(c.doneTutorial.value_or(0), c.device), c.expected);
    TestEngine t({.device = c.device});
    // Has to come before boot, which picks the first scene from this key.
    if (c.doneTutorial) t->preferences().setInt("doneTutorial", *c.doneTutorial);
    boot(t);
    EXPECT_EQ(t->scene().path(), c.expected);
  }
}

// No save and no preference is written here, so boot meets a missing achievement file: the flags
// stay false and the error is logged exactly once.
TEST(Startup, FirstLaunchHasNoFlagsDefaultSettingsAndTheSurvivors) {
  TestEngine t;
  boot(t);
  EXPECT_EQ(t->scene().path(), "Worlds/Tutorial");
  game::achManager* h = holderOf(t.engine());
  ASSERT_NE(h, nullptr);
  // The outer parentheses keep the comma in std::array<bool, 8> from splitting the macro's
  // arguments. The empty braces give eight false values to compare with.
  EXPECT_EQ(flagsOf(*h), (std::array<bool, 8>{}));
  EXPECT_FLOAT_EQ(ValueHolder::timeToSlow, 0.3f);
  EXPECT_FALSE(ValueHolder::muted);
  EXPECT_NE(t->scene().find("CanvasAch"), nullptr);
  EXPECT_EQ(t->scene().find("Boot"), nullptr);  // the boot scene's own object is gone
  EXPECT_EQ(countLines(t.engine(), "[error] achievements.pzs not found in"), 1);
}

TEST(Startup, ASaveWithOnlyTheHourLeavesExactlyThatFlag) {
  TestEngine t;
  // The file must be in the persistent folder before boot reads it. Only the third flag is set, so
  // a shift or swap in the order of flags would show up in the comparison below.
  writeBytes(t.persistentDir() / "achievements.pzs",
             achStream({false, false, true, false, false, false, false, false}));
  boot(t);
  game::achManager* h = holderOf(t.engine());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(flagsOf(*h), (std::array<bool, 8>{false, false, true, false, false, false, false, false}));
}

// The menu comes round twice, so an object made anew by a load instead of carried over would push
// its count above one, and one dropped by a load would bring it to zero.
TEST(Startup, SurvivorsStayExactlyOnceThroughLaterLoads) {
  TestEngine t;
  boot(t);
  for (const char* path : {"Worlds/Menu", "Worlds/Settings", "Worlds/Menu"}) t.loadScene(path);
  int holders = 0, canvases = 0;
  for (auto& obj : t->scene().objects()) {
    holders += obj->name() == "ValueHolder";
    canvases += obj->name() == "CanvasAch";
  }
  EXPECT_EQ(holders, 1);
  EXPECT_EQ(canvases, 1);
}

TEST(Startup, LoadingScenesLeavesTheGlobalSettingsAlone) {
  TestEngine t;
  boot(t);
  // muted and timeToSlow move away from the values a first launch shows, false and 0.3, so a load
  // that reset them would be caught.
  ValueHolder::muted = true;
  ValueHolder::timeToSlow = 0.7f;
  ValueHolder::flipped = true;
  t.loadScene("Worlds/Controls");
  t.loadScene("Worlds/Menu");
  EXPECT_TRUE(ValueHolder::muted);
  EXPECT_FLOAT_EQ(ValueHolder::timeToSlow, 0.7f);
  EXPECT_TRUE(ValueHolder::flipped);
}

// ---- game services -------------------------------------------------------------------------------

TEST(Startup, SignsInAndLogsTheResultLater) {
  TestEngine t;
  ASSERT_NE(t->get<GameServices>(), nullptr);
  boot(t);
  t.frames(2);
  GameServices* services = t->get<GameServices>();
  EXPECT_TRUE(services->isActive());
  EXPECT_EQ(countLines(t.engine(), "[info] Login Sucess"), 1);
  EXPECT_EQ(countLines(t.engine(), "Login failed"), 0);
}

// With installSystems false the engine has no GameServices, and the boot has to reach the first
// scene all the same. The check asks for at least one error line, so repeats are allowed.
TEST(Startup, WithoutGameServicesItLogsAnErrorAndGoesOn) {
  TestEngine t({.installSystems = false});
  ASSERT_EQ(t->get<GameServices>(), nullptr);
  boot(t);
  EXPECT_EQ(t->scene().path(), "Worlds/Tutorial");
  EXPECT_GE(countLines(t.engine(), "[error] no game services"), 1);
}

// ---- --scene -------------------------------------------------------------------------------------

struct SceneOptionRun {
  // The process id keeps parallel test processes apart. Within one process each run uses the same
  // folder, so two SceneOptionRun objects must not be alive together.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plimzot-scene-option-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;

  // Clears what an earlier run left, then writes the save and fills the config before the engine
  // exists. It stops once the boot scene is loaded; the caller's run() does the frames, four
  // unless the game quits sooner.
  explicit SceneOptionRun(const std::string& scene) {
    std::filesystem::remove_all(dir);
    writeBytes(dir / "achievements.pzs", achStream({true, false, false, false, false, false, false, false}));
    registerAllComponents();
    EngineConfig config;
    config.headless = true;
    config.frames = 4;
    config.dataPath = PZ_DATA_DIR;
    config.persistentDataPath = dir;
    config.device = DeviceType::Desktop;
    config.seed = 3;
    config.echoLog = false;
    config.scene = scene;
    engine = std::make_unique<Engine>(config);
    installSystems(*engine, {});
    // These settings are static and outlive an engine, so values set by an earlier test would
    // otherwise carry over.
    ValueHolder::resetSettings();
    EXPECT_TRUE(engine->loadBootScene());
  }
  ~SceneOptionRun() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
};

TEST(Startup, SceneOptionTakesThePlaceOfTheFirstScene) {
  SceneOptionRun run("Worlds/Controls");
  Engine& e = *run.engine;
  EXPECT_EQ(e.run(), 0);
  EXPECT_EQ(e.scene().path(), "Worlds/Controls");
  EXPECT_EQ(countLines(e, "loading scene Worlds/Controls"), 1);  // built once, not twice
  game::achManager* h = holderOf(e);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->ach_Settings);  // start-up still read the file
  EXPECT_NE(e.scene().find("CanvasAch"), nullptr);
  EXPECT_EQ(e.scene().find("Boot"), nullptr);
  EXPECT_EQ(countLines(e, "Worlds/Tutorial"), 0);
  // Later loads are the game's own.
  e.loadScene("Worlds/Menu");
  e.runFrame(1.0f / 60);
  EXPECT_EQ(e.scene().path(), "Worlds/Menu");
}

TEST(Startup, ASceneOptionThatCannotLoadQuitsWithStatusOne) {
  // A missing scene, a path climbing out of the scenes folder and an absolute path all have to end
  // the same way.
  for (const char* bad : {"Worlds/NoSuchScene", "../outside", "/etc/passwd"}) {
    SCOPED_TRACE(bad);
    SceneOptionRun run(bad);
    Engine& e = *run.engine;
    EXPECT_EQ(e.run(), 1);
    EXPECT_EQ(e.clock().frameCount, 2);  // quit at once, not after the four frames asked for
    EXPECT_EQ(countLines(e, std::string("[error] cannot load the scene \"") + bad + "\" asked for by --scene"), 1);
    EXPECT_EQ(e.scene().objects().empty(), false);  // no empty world was run in its place
    EXPECT_TRUE(holderOf(e)->ach_Settings);         // and nothing of the save was lost
  }
}

TEST(Startup, ASceneThatCannotLoadLeavesTheCurrentSceneAsItWas) {
  TestEngine t;
  boot(t);
  t.loadScene("Worlds/Settings");
  const std::size_t objects = t->scene().objects().size();
  t.loadScene("Worlds/NoSuchScene");
  EXPECT_EQ(t->scene().path(), "Worlds/Settings");
  EXPECT_EQ(t->scene().objects().size(), objects);
  EXPECT_EQ(
      countLines(t.engine(), "[error] cannot load the scene \"Worlds/NoSuchScene\"; staying in \"Worlds/Settings\""),
      1);
}

// ---- content -------------------------------------------------------------------------------------

TEST(Startup, TheBootMenuAndPlaceholderScenesLoadWithoutFaults) {
  TestEngine t;
  for (const char* path :
       {"Boot", "Worlds/Menu", "Worlds/Settings", "Worlds/Tutorial", "Worlds/Tutorial Andoid", "Worlds/Controls",
        "Worlds/Achieve", "Worlds/RagdollChamber", "Worlds/CustomItems", "Worlds/Points"}) {
    SCOPED_TRACE(path);
    EXPECT_NO_THROW(t->content().checkFile(t->content().scenesFolder() / (std::string(path) + ".json")));
  }
}

// ---- doll colours --------------------------------------------------------------------------------

TEST(DollColours, ShirtsAreBrightAndFullySaturatedTrousersOpaque) {
  Random random(11);
  for (int i = 0; i < 500; ++i) {
    ValueHolder::drawDollColors(random);
    // The checks on s and v leave hue as the only part of the shirt's colour free to vary; h is
    // read only because toHSV fills all three.
    float h, s, v;
    ValueHolder::shirt.toHSV(h, s, v);
    ASSERT_NEAR(s, 1, 1e-4) << i;
    ASSERT_NEAR(v, 1, 1e-4) << i;
    ASSERT_EQ(ValueHolder::shirt.a, 1) << i;
    ASSERT_EQ(ValueHolder::pant.a, 1) << i;
  }
}

TEST(DollColours, ChangeEveryFrameAndKeepGoingWhenTimeStops) {
  TestEngine t;
  boot(t);
  const Color before = ValueHolder::shirt;
  t.frames(1);
  const Color next = ValueHolder::shirt;
  EXPECT_NE(before, next);
  t->clock().timeScale = 0.0000001f;
  t.frames(1);
  EXPECT_NE(ValueHolder::shirt, next);  // the per-frame draw ignores the time scale
}

}  // namespace
}  // namespace pz::test
