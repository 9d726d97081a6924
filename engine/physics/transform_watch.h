#pragma once
// TransformWatch: what physics remembers of a transform to notice changes made by code. Code
// that moves, turns, rescales or reparents a transform (or an ancestor) bumps its change count;
// physics write-back does not.

#include <cstdint>
#include <vector>

#include "engine/core/small_blocks.h"

namespace pz {

class Rigidbody2D;

struct TransformWatch {
  std::uint32_t seen = 0;   ///< the transform's change count when last looked at
  std::uint32_t epoch = 0;  ///< the world's body-topology epoch the list below was made in
  /// For a body below other objects: the bodies on the objects above it, nearest first. Their
  /// write-back moves it along, so it is written back after them. Empty at the top level.
  /// Plain pointers, good while epoch is the world's: a body that goes from above others bumps
  /// the world's epoch, and a list of another epoch is made again before it is read. The write-back
  /// reads these lists for every nested body each step, and a Ref's check of its target's life
  /// token was a miss in memory for each one, a good part of the write-back after a big spawn.
  /// Its room comes from small blocks: a spawn of hundreds of dolls makes thousands of these.
  std::vector<Rigidbody2D*, blocks::Allocator<Rigidbody2D*>> above;
};

}  // namespace pz
