#include "engine/physics/box2d_hidden.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace pz::box2d_hidden {

namespace {
// An explicit instantiation may name a private member: the one way to reach these two without
// changing Box2D itself. Each tag's friend hands out the member pointer the instantiation gave.
template <class Tag, typename Tag::type Member>
struct Reach {
  friend typename Tag::type member(Tag) { return Member; }
};
struct LastStepRate {
  using type = float b2World::*;
  friend type member(LastStepRate);
};
struct StillTime {
  using type = float b2Body::*;
  friend type member(StillTime);
};
struct Sweep {
  using type = b2Sweep b2Body::*;
  friend type member(Sweep);
};
// In the template's own namespace, as the language asks (clang refuses them outside it).
template struct Reach<LastStepRate, &b2World::m_inv_dt0>;
template struct Reach<StillTime, &b2Body::m_sleepTime>;
template struct Reach<Sweep, &b2Body::m_sweep>;
}  // namespace

float& lastStepRate(b2World& world) { return world.*member(LastStepRate{}); }
float& stillTime(b2Body& body) { return body.*member(StillTime{}); }
b2Sweep& sweep(b2Body& body) { return body.*member(Sweep{}); }

}  // namespace pz::box2d_hidden
