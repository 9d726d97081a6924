/*
 * Disables solved contacts between two unswept bodies and remembers them, so that restore can
 * enable the same ones again.
 */
#include "engine/physics/unswept_pairs.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

namespace pz {

namespace {

bool needsSweep(const b2Body& b, UnsweptPairs::SweptTest swept) {
  return b.IsBullet() || b.GetType() == b2_kinematicBody || swept(b);
}

}  // namespace

void UnsweptPairs::solved(b2Contact& contact) {
  if (!swept_) return;
  const b2Body& a = *contact.GetFixtureA()->GetBody();
  const b2Body& b = *contact.GetFixtureB()->GetBody();
  if (needsSweep(a, swept_) || needsSweep(b, swept_)) return;
  contact.SetEnabled(false);
  off_.push_back(&contact);
}

void UnsweptPairs::restore() {
  // off_ holds plain pointers, so this must run before any of those contacts is destroyed.
  for (b2Contact* c : off_) c->SetEnabled(true);
  off_.clear();
}

}  // namespace pz
