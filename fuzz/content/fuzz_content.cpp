// libFuzzer target for the content loader: any bytes as a scene file give a built scene or one
// error line naming the file, and never crash. The scene may name the game's real templates,
// sprites and sounds: the fuzzer's data folder links to the built one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/systems.h"
#include "engine/core/engine.h"

namespace {

namespace fs = std::filesystem;

struct World {
  fs::path dir;
  std::unique_ptr<pz::Engine> engine;

  World() {
    dir = fs::temp_directory_path() / ("plimzot-fuzz-content-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(PZ_DATA_DIR))
      if (e.path().filename() != "scenes") fs::create_symlink(e.path(), dir / "data" / e.path().filename());
    pz::registerAllComponents();
    pz::EngineConfig config;
    config.headless = true;
    config.frameTime = 1.0f / 60;
    config.dataPath = dir / "data";
    config.persistentDataPath = dir / "save";
    config.seed = 1;
    config.echoLog = false;
    engine = std::make_unique<pz::Engine>(config);
    pz::installSystems(*engine, {});
  }
  ~World() {
    engine.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  const fs::path file = world.dir / "data" / "scenes" / "Fuzz.json";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  pz::Engine& engine = *world.engine;
  engine.log().clearRecent();
  engine.content().buildScene("Fuzz", engine.scene());
  engine.scene().clearForLoad();
  return 0;
}
