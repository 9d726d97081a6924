// plimzot: starts the game.
#include <cstdio>

#include "app/systems.h"
#include "engine/ui/script_player.h"

int main(int argc, char** argv) {
  std::string error;
  auto cl = pz::parseCommandLine(argc, argv, error);
  if (!cl) {
    std::fprintf(stderr, "plimzot: %s\n%s", error.c_str(), pz::commandLineHelp().c_str());
    return 2;
  }
  if (cl->showHelp) {
    std::fputs(pz::commandLineHelp().c_str(), stdout);
    return 0;
  }
  if (cl->showVersion) {
    std::printf("plimzot %s\n", pz::gameVersion());
    return 0;
  }
  // The script is checked before any engine exists, so a bad one ends with exit code 2, like a bad
  // command line.
  if (!pz::validateScript(cl->script, error)) {
    std::fprintf(stderr, "plimzot: --script: %s\n", error.c_str());
    return 2;
  }
  // Kinds and systems are in place before the boot scene loads; a failed load exits with 1.
  pz::registerAllComponents();
  pz::Engine engine(cl->config);
  pz::installSystems(engine, cl->script);
  if (!engine.loadBootScene()) return 1;
  return engine.run();
}
