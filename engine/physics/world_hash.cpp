/*
 * Boils the motion state of a world down to a number: bodyStateHash mixes a body's floats in a
 * fixed order, worldHash adds up the bodies, and shutdown logs the total as text.
 */
#include "engine/physics/world_hash.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "engine/physics/physics_world.h"

namespace pz {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint32_t canonicalBits(float v) {
  // NaN has many bit patterns, which would otherwise hash differently.
  if (std::isnan(v)) v = std::numeric_limits<float>::quiet_NaN();
  if (v == 0) v = 0;  // -0 and +0 alike
  return std::bit_cast<std::uint32_t>(v);
}

void mix(std::uint64_t& h, float v) {
  const std::uint32_t bits = canonicalBits(v);
  for (int i = 0; i < 4; ++i) {
    // Bytes are taken by shifting, lowest first, so the machine's byte order does not matter.
    h ^= (bits >> (8 * i)) & 0xffu;
    h *= kFnvPrime;
  }
}

}  // namespace

std::uint64_t bodyStateHash(const b2Body& body) {
  std::uint64_t h = kFnvOffset;
  const b2Vec2& p = body.GetPosition();
  const b2Vec2& v = body.GetLinearVelocity();
  for (float f : {p.x, p.y, body.GetAngle(), v.x, v.y, body.GetAngularVelocity()}) mix(h, f);
  return h;
}

std::uint64_t worldHash(const b2World& world) {
  std::uint64_t sum = 0;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->IsEnabled()) sum += bodyStateHash(*b);
  return sum;
}

std::string worldHashText(std::uint64_t hash) {
  // Sixteen digits and the terminating zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Without pz:: the name would find this member, not the free function.
std::uint64_t PhysicsWorld::worldHash() const { return pz::worldHash(world_); }

void PhysicsWorld::shutdown(Engine& engine) { engine.log().info("world hash: " + worldHashText(worldHash())); }

}  // namespace pz
