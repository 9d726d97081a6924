#pragma once
// TransformWatch: tells a change made by code to a transform from the changes that the physics
// write-back itself causes. Writing a body's pose back bumps the change count of every object
// below it; the watch remembers how many write-backs each body above had done when it last
// looked, so what is left over is a change by code.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace pz {

class Rigidbody2D;

struct TransformWatch {
  std::uint32_t seen = 0;   ///< the transform's change count when last looked at
  std::uint32_t epoch = 0;  ///< the world's body-topology epoch the list below was made in
  /// Bodies on the objects above, with their write-back counts when last looked at. Empty for
  /// top-level objects, which is the common case.
  std::vector<std::pair<Ref<Rigidbody2D>, std::uint32_t>> above;
};

}  // namespace pz
