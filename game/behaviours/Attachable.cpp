#include "game/behaviours/Attachable.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_types.h"
#include "engine/render/sprite_renderer.h"

namespace pz::game {

namespace {
constexpr Vec3 kHatPlace{0, 1, 0};
constexpr float kHatScale = 1.4f, kWornScale = 1.5f;
}  // namespace

void Attachable::fields(Fields& f) {
  f("itemToAdd", itemToAdd)("onlySpecificName", onlySpecificName)("isHat", isHat)("addItem", addItem)("source", source);
}

void Attachable::start() {
  AudioSystem* audio = engine().get<AudioSystem>();
  addItem = audio ? audio->loadResource(kAttachSound) : nullptr;
  AudioSource& s = gameObject().addComponent<AudioSource>();
  s.clip = addItem;
  source = &s;
}

bool Attachable::accepts(const GameObject& wearer) const {
  if (!onlySpecificName.empty()) return wearer.name() == onlySpecificName;
  return !wearer.compareTag("undestructable");
}

void Attachable::onCollisionEnter(const Collision2D& collision) {
  // Worn already this step: further contacts of the same step find the item on its way out.
  if (gameObject().pendingRemoval() || !collision.gameObject) return;
  GameObject& wearer = *collision.gameObject;
  if (!accepts(wearer)) return;
  if (!itemToAdd) {
    authoringFault("no itemToAdd template");
    return;
  }
  GameObject& worn = engine().scene().spawn(*itemToAdd, wearer);
  Transform& t = worn.transform();
  t.setLocalPosition(isHat ? kHatPlace : Vec3{});
  const float scale = isHat ? kHatScale : kWornScale;
  t.setLocalScale({scale, scale, 0});
  t.setRotation(Quat::identity());  // upright now; from here on it turns with the wearer
  seatPieces(worn, wearer);
  SpriteRenderer* look = gameObject().getComponent<SpriteRenderer>();
  SpriteRenderer* wornLook = worn.getComponentInChildren<SpriteRenderer>(true);
  if (look && wornLook) {
    wornLook->color = look->color;
    wornLook->sprite = look->sprite;
  } else {
    authoringFault("the item or its worn copy has no sprite");
  }
  playAttachSound();
  engine().scene().destroy(gameObject());
}

void Attachable::seatPieces(GameObject& worn, GameObject& wearer) {
  // The copy stands upright on a wearer that may be tilted, so its pieces (the look sits a little
  // below the copy's origin) would hang off to one side of it. Each goes where it would be were
  // the copy turned with its wearer: on the wearer, whatever its angle. The pieces stay upright.
  const Transform& t = worn.transform();
  const Affine turned =
      wearer.transform().localToWorld() * Affine::trs(t.localPosition(), Quat::identity(), t.localScale());
  for (GameObject* piece : t.children()) {
    Transform& p = piece->transform();
    p.setPosition(turned.point(p.localPosition()));
  }
}

void Attachable::playAttachSound() {
  // The item is gone at the end of this frame and its own voice with it, so the sound is handed
  // to the sound system to be heard out; the item's source only plays it without one.
  if (!addItem) return;
  if (AudioSystem* audio = engine().get<AudioSystem>()) {
    audio->playClipAtPoint(addItem, transform().position(), source ? source->volume : 1.0f);
    return;
  }
  if (source) source->play();
}

}  // namespace pz::game
