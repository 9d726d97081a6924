#include "engine/core/engine.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/CollarAttach.h"
#include "game/behaviours/color.h"
#include "game/common/ValueHolder.h"

namespace pz::game {

void color::start() {
  // Only the shirt is tested: it is all zero until the settings draw their first pair.
  if (ValueHolder::shirt == Color{0, 0, 0, 0}) return;
  if (SpriteRenderer* sr = gameObject().getComponent<SpriteRenderer>())
    sr->color = isTorso ? ValueHolder::shirt : ValueHolder::pant;
}

bool connectToParentBody(Component& part) {
  GameObject& obj = part.gameObject();
  FixedJoint2D* joint = obj.getComponent<FixedJoint2D>();
  GameObject* parent = obj.transform().parent();
  if (!joint || !parent) {
    part.authoringFault(joint ? "no parent to attach to" : "no fixed joint");
    return false;
  }
  // A parent without a body leaves the joint holding the part to the world.
  joint->setConnectedBody(parent->getComponent<Rigidbody2D>());
  return true;
}

void CollarAttach::start() { connectToParentBody(*this); }

void attachToParent::start() {
  if (connectToParentBody(*this)) transform().setParent(nullptr, true);
}

}  // namespace pz::game
