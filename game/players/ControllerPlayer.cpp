/*
 * Turns one player's controller input into cursor actions, once per frame and in a fixed order:
 * join, catalogue stepping, the one-press buttons, activation, release, grab, drag, and last the
 * cursor's own movement. Deleting, activating and grabbing take their target from pick, which
 * looks at the cursor's position; the held body is kept in hitGB and dragging between frames. Kind
 * contributes its input names through kControls. As the base class depends on Kind, inherited
 * members are reached through this->.
 */
#include "game/players/ControllerPlayer.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/line_renderer.h"
#include "game/behaviours/InteractableObject.h"
#include "game/common/ValueHolder.h"
#include "game/common/overlays.h"
#include "game/common/pointer.h"
#include "game/items/ItemManager.h"
#include "game/players/Player2.h"
#include "game/players/Player3.h"
#include "game/players/Player4.h"
#include "game/power/UndoRedo.h"
#include "game/progress/unlock.h"

namespace pz::game {

template <class Kind>
void ControllerPlayer<Kind>::fields(Fields& f) {
  f("Joined", Joined)("hitGB", hitGB)("dragging", dragging)("audioSource", audioSource)("line", line)(
      "clipThwew", clipThwew)("itemManager", itemManager)("AchIcon", AchIcon);
}

template <class Kind>
void ControllerPlayer<Kind>::start() {
  AudioSource& source = this->gameObject().template addComponent<AudioSource>();
  source.clip = clipThwew;
  source.minDistance = 0;
  source.rolloffMode = AudioRolloffMode::Linear;
  source.volume = 2;
  audioSource = &source;
}

template <class Kind>
void ControllerPlayer<Kind>::update() {
  const Input* input = this->engine().template get<Input>();
  if (!input || worldBlocked(this->engine())) return;
  constexpr const PlayerControls& names = Kind::kControls;
  const float h = input->getAxis(names.horizontal);
  const float v = input->getAxis(names.vertical);
  // Until the player has joined, no button has an effect; the frame that joins runs on through the
  // rest.
  if (!join(h, v)) return;
  stepCatalogue();
  if (input->getButtonDown(names.remove)) deleteUnderCursor();
  if (input->getButtonDown(names.spawn)) spawnAtCursor();
  if (input->getButtonDown(names.mirror)) ValueHolder::flipped = !ValueHolder::flipped;
  if (input->getButtonDown(names.random)) randomItem();
  // Two independent tests, not alternatives: a press runs the normal interaction, and the fast one
  // runs in each frame the button counts as held.
  if (input->getButtonDown(names.activate)) activate(true);
  if (input->getButton(names.activate)) activate(false);
  // A held body removed since the last frame is simply let go.
  if (dragging && !hitGB) dragging = false;
  if (input->getButtonUp(names.grab)) release();
  // Tried again in each frame while the button is down and no body is held, so a cursor swept
  // across the scene takes the first body it meets.
  if (input->getButton(names.grab) && !dragging) grab();
  drag();
  const float step = this->engine().clock().deltaTime * kCursorSpeed;
  Transform& t = this->transform();
  // Moved after drag, so a held body is sent to where the cursor stood before this frame's step.
  // Full deflection over 0.02 s moves the cursor 0.1 units.
  t.setPosition(t.position() + Vec3{h, v, 0} * step);
}

template <class Kind>
bool ControllerPlayer<Kind>::join(float h, float v) {
  if (Joined) return true;
  if (h == 0 && v == 0) return false;
  Joined = true;
  this->transform().setLocalPosition({0, 0, 0});
  unlockAchievement(this->engine(), &achManager::ach_better_with_friends, AchIcon);
  return true;
}

template <class Kind>
void ControllerPlayer<Kind>::stepCatalogue() {
  Engine& e = this->engine();
  const float now = static_cast<float>(e.clock().time);
  if (timeStamp > now) return;
  const Input* input = e.template get<Input>();
  // Sampled once per interval whether pressed or not: a shorter tap between samples is missed.
  if (itemManager && input->getAxisRaw(Kind::kControls.dpad) < 0) itemManager->buttonLeft();
  if (itemManager && input->getAxisRaw(Kind::kControls.dpad) > 0) itemManager->buttonRight();
  // The next reading is due 0.2 s after this one, so a held D-pad moves at most about five entries
  // a second.
  timeStamp = now + kDPadInterval;
}

template <class Kind>
Collider2D* ControllerPlayer<Kind>::pick() const {
  return pointerPick(this->engine(), this->transform().position().xy());
}

template <class Kind>
void ControllerPlayer<Kind>::deleteUnderCursor() {
  Collider2D* hit = pick();
  if (!hit || hit->gameObject().compareTag("undestructable")) return;
  // Recorded before the destroy call, while the object is still intact.
  if (UndoRedo* history = UndoRedo::of(this->engine())) history->deleting(hit->gameObject());
  this->engine().scene().destroy(hit->gameObject());
}

template <class Kind>
void ControllerPlayer<Kind>::spawnAtCursor() {
  if (!itemManager) {
    this->authoringFault("no itemManager to spawn from");
    return;
  }
  itemManager->spawnCurrent(this->transform().position(), this->transform().rotation());
}

template <class Kind>
void ControllerPlayer<Kind>::randomItem() {
  if (!itemManager) return;
  ItemManager& items = *itemManager;
  // As the catalogue's own random button: the upper bound is exclusive and one short.
  items.currentItemID = this->engine().random().range(0, static_cast<int>(items.Items.size()) - 1);
  items.showCurrent();
}

template <class Kind>
void ControllerPlayer<Kind>::activate(bool normal) {
  Collider2D* hit = pick();
  if (!hit) return;
  InteractableObject* item = hit->gameObject().template getComponent<InteractableObject>();
  if (!item) return;
  // pick yields a collider, not a hit record, so one is built by hand. Collider, point and
  // centroid are filled in; the interactions get the other fields as RaycastHit2D initialises
  // them.
  RaycastHit2D record;
  record.collider = hit;
  record.point = record.centroid = this->transform().position().xy();
  if (normal) item->DoNormalInteraction(record);
  else item->DoFastInteraction(record);
}

template <class Kind>
void ControllerPlayer<Kind>::release() {
  dragging = false;
  Engine& e = this->engine();
  e.log().info("done dragging");
  if (GameObject* held = hitGB.get()) {
    const float dt = e.clock().deltaTime;
    const Vec3 d = this->transform().position() - held->transform().position();
    // The speed is the gap between cursor and body divided by the frame time, not the body's
    // velocity. At 0.02 s per frame the sound needs a gap of 12.2 units; a zero frame time gives
    // speed 0 instead of a division by zero.
    const float speed = dt > 0 ? d.length() / dt : 0;
    e.log().info(std::to_string(speed));
    if (speed >= kThrowSoundSpeed && audioSource) audioSource->play();
  }
  hitGB.reset();
}

template <class Kind>
void ControllerPlayer<Kind>::grab() {
  Collider2D* hit = pick();
  if (!hit) return;
  GameObject& obj = hit->gameObject();
  if (!obj.template getComponent<Rigidbody2D>()) return;
  this->engine().log().info(obj.name());
  hitGB = &obj;
  dragging = true;
}

template <class Kind>
void ControllerPlayer<Kind>::drag() {
  GameObject* held = dragging ? hitGB.get() : nullptr;
  if (!held) {
    if (line) line->setEnabled(false);
    return;
  }
  const Vec3 cursor = this->transform().position();
  if (Rigidbody2D* body = held->template getComponent<Rigidbody2D>()) body->movePosition(cursor.xy());
  if (held->name() == "Item" || !line) return;
  line->setPositionCount(2);
  line->setPosition(0, {cursor.x, cursor.y, 0});
  line->setPosition(1, held->transform().position());
  line->setEnabled(true);
}

// The member definitions are in this .cpp, so each Kind has to be instantiated here; another
// cursor kind without its line would fail to link.
template class ControllerPlayer<Player2>;
template class ControllerPlayer<Player3>;
template class ControllerPlayer<Player4>;

}  // namespace pz::game
