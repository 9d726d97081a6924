#include "game/behaviours/Fleeting.h"
#include "game/behaviours/InteractableObject.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_emitter.h"
#include "game/behaviours/ArmsCrate.h"
#include "game/behaviours/Grenade.h"
#include "game/common/overlays.h"
#include "game/common/pointer.h"
#include "game/common/world_changes.h"

namespace pz::game {

namespace {

constexpr float kScaleRayLength = 2;        // world units the shrink and expand guns reach
constexpr float kScaleStep = 0.1f;          // scale change of one shrink or expand shot
constexpr float kLargestGrownScale = 10;    // the expand gun leaves x-scales from here on alone
constexpr float kMirroredShotForce = 6000;  // added along +x by mirrored guns, over one step

bool nameHas(const GameObject& obj, std::string_view part) { return obj.name().find(part) != std::string::npos; }

}  // namespace

// ---- the E key ---------------------------------------------------------------------------------

void InteractableObject::update() {
  const Input* input = engine().get<Input>();
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  if (!input || !world || worldBlocked(engine())) return;
  // Every item picks on every frame; only the one under the pointer passes the precondition.
  const std::optional<RaycastHit2D> pick = world->raycast(pointerWorldPoint(engine()).xy(), {0, 0});
  if (input->getKeyDown(Key::E)) DoNormalInteraction(pick);
  if (input->getKey(Key::E)) DoFastInteraction(pick);
}

// ---- the two activations -----------------------------------------------------------------------

bool InteractableObject::hitsThisItem(const RaycastHit2D& hit) const {
  return hit.collider && &hit.collider->gameObject() == &gameObject();
}

void InteractableObject::DoNormalInteraction(const std::optional<RaycastHit2D>& hit) {
  if (hit) DoNormalInteraction(*hit);
}

void InteractableObject::DoFastInteraction(const std::optional<RaycastHit2D>& hit) {
  if (hit) DoFastInteraction(*hit);
}

void InteractableObject::DoNormalInteraction(const RaycastHit2D& hit) {
  if (!hitsThisItem(hit)) return;
  const GameObject& item = gameObject();
  engine().log().info(hit.collider->gameObject().name() + " (collider name) | (item name) " + item.name());
  // Independent tests: every row whose text the name contains runs, in this order.
  if (nameHas(item, "Shrink Gun")) scaleRay(-kScaleStep);
  if (nameHas(item, "Expand Gun")) scaleRay(kScaleStep);
  if (nameHas(item, "Pistol")) bulletShot();
  if (nameHas(item, "Beretta")) bulletShot();
  if (nameHas(item, "Colt Python")) bulletShot();
  if (nameHas(item, "Mattress")) swapMattress();
  if (nameHas(item, "Grenade")) lightGrenade();
  if (nameHas(item, "Implode Grenade")) lightGrenade();
  if (nameHas(item, "Arms Crate")) openArmsCrate();
  if (nameHas(item, "Fireplace")) toggleFireplace();
}

void InteractableObject::DoFastInteraction(const RaycastHit2D& hit) {
  if (!hitsThisItem(hit)) return;
  // No cooldown: the callers call once a frame while held, so the rifle fires every frame.
  if (nameHas(gameObject(), "AK47")) bulletShot();
}

bool InteractableObject::mirrored() const { return transform().localScale().x < 0; }

// ---- actions -----------------------------------------------------------------------------------

GameObject* InteractableObject::firePoint(const char* action) const {
  // A direct child only: a "firePoint" deeper down belongs to some other part.
  for (GameObject* child : transform().children())
    if (child->name() == "firePoint") return child;
  authoringFault(std::string("no \"firePoint\" child for the ") + action);
  return nullptr;
}

void InteractableObject::scaleRay(float step) {
  const GameObject* muzzle = firePoint(step < 0 ? "shrink ray" : "expand ray");
  if (!muzzle) return;
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  if (!world) return;
  const Vec3 right = muzzle->transform().right();
  const Vec2 axis = mirrored() ? right.xy() : -right.xy();
  const Vec2 from = muzzle->transform().position().xy();
  const std::optional<RaycastHit2D> hit = world->raycast(from, axis, kScaleRayLength);
  // The ray is seen as a beam to what it met, or its whole reach when it met nothing.
  const Vec2 to = hit && hit->collider ? hit->point : from + axis * kScaleRayLength;
  flashBeam(engine(), from, to, step < 0 ? Color{0.45f, 0.8f, 1, 0.9f} : Color{1, 0.6f, 0.2f, 0.9f});
  if (!hit || !hit->collider) return;
  GameObject& target = hit->collider->gameObject();
  engine().log().info(target.name());
  if (target.compareTag("undestructable")) return;
  const Vec3 s = target.transform().localScale();
  // Only x is tested: a part shrunk past zero turns mirrored and the shrink gun then leaves it be.
  const bool allowed = step < 0 ? s.x > 0 : s.x < kLargestGrownScale;
  if (!allowed) return;
  if (WorldChanges* history = WorldChanges::of(engine())) history->changingLook(target, Look::Scale);
  target.transform().setLocalScale({s.x + step, s.y + step, 0});
}

void InteractableObject::bulletShot() {
  const GameObject* muzzle = firePoint("shot");
  if (!muzzle) return;
  if (!bullet) {
    authoringFault("no bullet template");
    return;
  }
  const Transform& at = muzzle->transform();
  GameObject& shot = engine().scene().spawn(*bullet, at.position(), at.rotation());
  // Unmirrored guns rely on the bullet's own push along its −x; mirrored ones overpower it.
  if (!mirrored()) return;
  Rigidbody2D* body = shot.getComponent<Rigidbody2D>();
  if (!body) {
    authoringFault("the bullet " + shot.name() + " has no Rigidbody2D to push");
    return;
  }
  body->addForce(at.right().xy() * kMirroredShotForce, ForceMode2D::Force);
}

void InteractableObject::swapMattress() {
  if (!mattress) {
    authoringFault("no mattress template");
    return;
  }
  engine().scene().spawn(*mattress, transform().position(), transform().rotation());
  // The removal waits for the end of the frame, so the later rows are still tested.
  engine().scene().destroy(gameObject());
}

void InteractableObject::lightGrenade() {
  engine().log().info("start boom");
  Grenade* grenade = gameObject().getComponent<Grenade>();
  if (!grenade) {
    authoringFault("no Grenade to light");
    return;
  }
  // The fuse belongs to this component: removing the grenade first ends it without a blast.
  startRoutine(grenade->Explode());
  engine().log().info("boom");
}

void InteractableObject::openArmsCrate() {
  engine().log().info("Spawning Gun...");
  ArmsCrate* crate = gameObject().getComponent<ArmsCrate>();
  if (!crate) {
    authoringFault("no ArmsCrate");
    return;
  }
  crate->SpawnGun();
}

void InteractableObject::toggleFireplace() {
  ParticleEmitter* flames = gameObject().getComponentInChildren<ParticleEmitter>();
  if (!flames) {
    authoringFault("no particle emitter to switch");
    return;
  }
  if (flames->isStopped()) flames->play();
  else flames->stop();
}

}  // namespace pz::game
