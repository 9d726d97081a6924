#pragma once
// The world hash: one 64-bit number that tells whether two runs simulated the same world, used to
// check that a replayed run ends exactly as its recording did.
//
// Each enabled Box2D body contributes the FNV-1a 64 hash of the bit patterns of six floats: its
// position x and y, its angle (radians), its linear velocity x and y and its angular velocity
// (radians per second). Minus zero counts as zero and every NaN as one NaN, so the hash follows
// values rather than how they were reached. The contributions are added (modulo 2^64), which makes
// the result independent of the order in which bodies were made or are listed, while two equal
// bodies still count twice. Disabled bodies (their object is inactive) do not count.

#include <cstdint>
#include <string>

class b2Body;
class b2World;

namespace pz {

/// The hash of one body's pose and velocity, as described above.
std::uint64_t bodyStateHash(const b2Body& body);
/// The sum of bodyStateHash over every enabled body of the world.
std::uint64_t worldHash(const b2World& world);
/// The hash as 16 lower-case hex digits.
std::string worldHashText(std::uint64_t hash);

}  // namespace pz
