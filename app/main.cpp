// plimzot: starts the game.
#include <cstdio>

#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "game/register.h"

int main(int argc, char** argv) {
  std::string error;
  auto cl = pz::parseCommandLine(argc, argv, error);
  if (!cl) {
    std::fprintf(stderr, "plimzot: %s\n%s", error.c_str(), pz::commandLineHelp());
    return 2;
  }
  if (cl->showHelp) {
    std::fputs(pz::commandLineHelp(), stdout);
    return 0;
  }
  pz::game::registerComponents();
  pz::Engine engine(cl->config);
  if (!engine.loadBootScene()) return 1;
  if (cl->config.scene) engine.loadScene(*cl->config.scene);
  return engine.run();
}
