#pragma once
// What Box2D carries from one step to the next but keeps private: the rate of the last step, by
// which the next one scales the impulses it starts its solver with, and how long a body has
// been still, which decides when it falls asleep. A world put back exactly (a saved world
// loaded) needs both.

class b2Body;
class b2World;

namespace pz::box2d_hidden {

/// 1 / the time of the world's last (part of a) step, seconds; 0 before the first.
float& lastStepRate(b2World& world);
/// Seconds the body has moved too little to stay awake.
float& stillTime(b2Body& body);

}  // namespace pz::box2d_hidden
