/*
 * Undoes and redoes spawns, deletes, joins and changes of look. Objects are held by id, not by
 * pointer, since a deleted object comes back as a new one that takes over the old id through
 * rebind(). What the way back needs is gathered on the way there: removing an object takes the
 * snapshot that put() restores, undoing a join clones the joint that redo attaches, and undoing a
 * look reads the value that redo writes. Each step returns false and changes nothing when an
 * object it needs is not found.
 */
#include "game/power/changes.h"

#include "game/common/joint_marks.h"

#include "engine/core/engine.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"

namespace pz::game {

// ---- coming and going ------------------------------------------------------------------------

PresenceChange::PresenceChange(UndoHistory& h, GameObject& obj, bool appeared) : id_(h.idOf(obj)), appeared_(appeared) {
  // A delete is snapshot here, while the object still stands; for a spawn remove() does it at the
  // undo.
  if (!appeared_) keep(h, obj);
  else if (GameObject* parent = obj.transform().parent()) parent_ = h.idOf(*parent);
}

void PresenceChange::keep(UndoHistory& h, GameObject& obj) {
  snapshot_ = ObjectSnapshot::take(obj);
  parent_.reset();
  if (GameObject* parent = obj.transform().parent()) parent_ = h.idOf(*parent);
  innerIds_.clear();
  std::vector<GameObject*> all;
  obj.collectSubtree(all);
  std::size_t index = 0;
  for (GameObject* part : all) {
    if (part->pendingRemoval() && part != &obj) continue;  // left out of the snapshot too
    ObjectId id;
    if (part != &obj && h.knownId(*part, id)) innerIds_.emplace_back(index, id);
    // Counts only the parts the snapshot holds, so the number fits collectSubtree() of the
    // restored object: with the root, a part on its way out and then an arm, the arm is 1, not 2.
    ++index;
  }
}

bool PresenceChange::remove(UndoHistory& h) {
  GameObject* obj = h.object(id_);
  if (!obj) return false;
  keep(h, *obj);
  h.engine().scene().destroy(*obj);
  return true;
}

bool PresenceChange::put(UndoHistory& h) {
  // With the id still leading to an object, a restore would make a second one.
  if (!snapshot_ || h.object(id_)) return false;
  // A part comes back onto its old parent; with the parent gone it stands on its own.
  GameObject* parent = parent_ ? h.object(*parent_) : nullptr;
  GameObject& root = snapshot_->restore(h.engine(), parent);
  h.rebind(id_, root);
  std::vector<GameObject*> all;
  root.collectSubtree(all);
  for (auto [index, id] : innerIds_)
    if (index < all.size()) h.rebind(id, *all[index]);
  return true;
}

// ---- joins -----------------------------------------------------------------------------------

JoinChange::JoinChange(UndoHistory& h, Joint2D& joint, const std::vector<GameObject*>& bodiesAdded)
    : owner_(h.idOf(joint.gameObject())), joint_(&joint), marked_(jointMarked(h.engine(), joint)) {
  if (Rigidbody2D* other = joint.connectedBody()) connected_ = h.idOf(other->gameObject());
  for (GameObject* obj : bodiesAdded) bodiesAdded_.push_back(h.idOf(*obj));
}

Joint2D* JoinChange::findJoint(UndoHistory& h) const {
  if (Joint2D* j = joint_.get(); j && !j->gameObject().pendingRemoval()) return j;
  // The owner was deleted and brought back since: its copy of the joint is the one.
  GameObject* owner = h.object(owner_);
  GameObject* other = connected_ ? h.object(*connected_) : nullptr;
  // A joint that had another end cannot be told from its neighbours once that end is gone.
  if (!owner || (connected_ && !other)) return nullptr;
  Joint2D* found = nullptr;
  for (Joint2D* j : owner->getComponents<Joint2D>())
    if (!connected_ || (j->connectedBody() && &j->connectedBody()->gameObject() == other)) found = j;
  return found;
}

bool JoinChange::undo(UndoHistory& h) {
  Joint2D* joint = findJoint(h);
  if (!joint) return false;
  saved_ = joint->clone();
  // A made joint has its anchor and angle settled; the copy keeps them, or a redo would work them
  // out from where the bodies stand then.
  if (joint->isMade()) {
    auto& copy = static_cast<Joint2D&>(*saved_);
    copy.setAutoConfigureConnectedAnchor(false);
    copy.setReferenceAngle(joint->referenceAngle());
  }
  Scene& scene = h.engine().scene();
  scene.destroy(*joint);
  for (ObjectId id : bodiesAdded_)
    if (GameObject* obj = h.object(id))
      if (auto* body = obj->getComponent<Rigidbody2D>()) scene.destroy(*body);
  return true;
}

bool JoinChange::redo(UndoHistory& h) {
  GameObject* owner = h.object(owner_);
  GameObject* other = connected_ ? h.object(*connected_) : nullptr;
  if (!owner || !saved_ || (connected_ && !other)) return false;
  // Bodies go back before the joint, which takes the other end's Rigidbody2D below.
  for (ObjectId id : bodiesAdded_)
    if (GameObject* obj = h.object(id); obj && !obj->getComponent<Rigidbody2D>()) obj->addComponent<Rigidbody2D>();
  auto& joint = static_cast<Joint2D&>(owner->attach(saved_->clone()));
  if (other) joint.setConnectedBody(other->getComponent<Rigidbody2D>());
  joint_.reset(&joint);
  if (marked_) markCopyOfJoint(h.engine(), joint);
  return true;
}

// ---- looks -----------------------------------------------------------------------------------

LookChange::LookChange(UndoHistory& h, GameObject& obj, Look what) : id_(h.idOf(obj)), what_(what) {
  before_ = read(obj);
}

// Reads all three looks; write() puts back the one what_ names, so undoing a paint leaves the size
// alone.
LookChange::Value LookChange::read(GameObject& obj) const {
  Value v;
  if (auto* r = obj.getComponent<SpriteRenderer>()) {
    v.colour = r->color;
    v.picture = r->sprite;
  }
  v.scale = obj.transform().localScale();
  return v;
}

void LookChange::write(GameObject& obj, const Value& v) const {
  auto* r = obj.getComponent<SpriteRenderer>();
  switch (what_) {
    case Look::Colour:
      if (r) r->color = v.colour;
      break;
    case Look::Picture:
      if (r) r->sprite = v.picture;
      break;
    case Look::Scale: obj.transform().setLocalScale(v.scale); break;
  }
}

bool LookChange::undo(UndoHistory& h) {
  GameObject* obj = h.object(id_);
  if (!obj) return false;
  // The constructor ran before the change, so the new look is first read here.
  after_ = read(*obj);
  write(*obj, before_);
  return true;
}

bool LookChange::redo(UndoHistory& h) {
  GameObject* obj = h.object(id_);
  if (!obj) return false;
  write(*obj, after_);
  return true;
}

}  // namespace pz::game
