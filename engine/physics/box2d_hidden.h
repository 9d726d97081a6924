#pragma once
// What Box2D carries from one step to the next but keeps private: the rate of the last step, by
// which the next one scales the impulses it starts its solver with, and how long a body has
// been still, which decides when it falls asleep, and where its mass centre stands. A world put
// back exactly (a saved world loaded) needs them all.

class b2Body;
class b2World;
struct b2Sweep;

namespace pz::box2d_hidden {

/// 1 / the time of the world's last (part of a) step, seconds; 0 before the first.
float& lastStepRate(b2World& world);
/// Seconds the body has moved too little to stay awake.
float& stillTime(b2Body& body);
/// The body's motion in the step: where its mass centre starts and stands, which a step moves
/// and works the origin out from (SetTransform works it out from the origin instead).
b2Sweep& sweep(b2Body& body);

}  // namespace pz::box2d_hidden
