#pragma once
// The real ragdoll chamber, booted as the game boots, driven by an input script.

#include <optional>
#include <string>

#include "tests/support/sandbox_world.h"

namespace pz::test {

/// The chamber's boot; secretUnlocked: the stored preference, or none to leave the key absent.
inline SandboxOptions chamber(const std::string& script = "", std::optional<int> secretUnlocked = std::nullopt) {
  SandboxOptions o{.script = script, .scene = "Worlds/RagdollChamber"};
  if (secretUnlocked) o.preferences.emplace_back("secretUnlocked", *secretUnlocked);
  return o;
}

}  // namespace pz::test
