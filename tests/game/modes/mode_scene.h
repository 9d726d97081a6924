#pragma once
// The modes' scenes, reached as the game reaches them: booted and signed in to the local game
// services, then the scene loaded.

#include <string>

#include "tests/support/sandbox_world.h"

namespace pz::test {

/// Boots like the game (the first scene built and the sign-in completed), forgets start-up's own
/// log lines (no achievement file yet), then loads path and runs its first frame.
inline SandboxOptions modeScene(const std::string& path, DeviceType device = DeviceType::Desktop) {
  return {.device = device, .scene = path, .bootFrames = 2, .forgetBootLog = true};
}

}  // namespace pz::test
