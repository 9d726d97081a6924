// Writes a few level files (empty, one object, several with and without pictures) into the
// folder given, to start the level fuzzer's corpus from.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "game/progress/lemData.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: level_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto texture = std::make_shared<pz::Texture>(1, 1);
  auto picture = [&](const char* name) {
    auto s = std::make_shared<pz::Sprite>(texture);
    s->name = name;
    return s;
  };
  for (int n : {0, 1, 3, 12}) {
    pz::game::lemData level;
    for (int i = 0; i < n; ++i) {
      level.positions().push_back({i * 1.5f - 4, i % 2 ? -3.25f : 2.0f});
      level.sprites().push_back(i % 3 == 2 ? nullptr : picture(i % 2 ? "crate" : "Ball"));
    }
    const auto bytes = level.encode();
    std::ofstream(dir / ("level-" + std::to_string(n) + ".lem"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
