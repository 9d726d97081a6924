#include "game/power/ObjectSnapshot.h"

#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/core/registry.h"
#include "engine/core/remap.h"
#include "game/common/joint_marks.h"

namespace pz::game {

namespace {

/// The subtree without the parts already on their way out, depth first.
void collectStaying(GameObject& obj, std::vector<GameObject*>& out) {
  // obj itself is taken without a test. A child on its way out is skipped together with everything
  // below it.
  out.push_back(&obj);
  for (GameObject* child : obj.transform().children())
    if (!child->pendingRemoval()) collectStaying(*child, out);
}

/// A copy of a joint that comes back with the anchors it had, not anchors fitted afresh to
/// wherever the bodies stand by then.
std::unique_ptr<Component> jointCopy(const Joint2D& joint) {
  std::unique_ptr<Component> copy = joint.clone();
  // A joint not made yet is cloned as it is, its auto-configure setting included.
  if (joint.isMade()) {
    auto& j = static_cast<Joint2D&>(*copy);
    j.setAutoConfigureConnectedAnchor(false);
    j.setReferenceAngle(joint.referenceAngle());
  }
  return copy;
}

struct Looks {
  std::size_t index;
  Color colour;
  std::shared_ptr<Sprite> picture;
};

/// Starts on the restored copy may recolour it (doll parts take the shirt colour of the moment):
/// once they have run, the looks it had come back.
Routine reapplyLooks(std::vector<GameObject*> made, std::vector<Looks> looks) {
  // The wait below lasts a frame, in which objects may be destroyed; a Ref then reads as null
  // where a raw pointer would dangle. Both parameters are taken by value because the routine
  // outlives its caller's locals.
  std::vector<Ref<GameObject>> refs(made.begin(), made.end());
  co_await nextFrame();
  for (const Looks& l : looks)
    if (GameObject* obj = refs[l.index].get())
      if (auto* r = obj->getComponent<SpriteRenderer>()) {
        r->color = l.colour;
        r->sprite = l.picture;
      }
}

template <class Kind, class F>
void forEachJoint(Scene& scene, F&& fn) {
  scene.forEachOfKind<Kind>([&](Kind& j) {
    // A joint already on its way out (broken this frame) is no part of what comes back.
    if (!j.pendingRemoval() && !j.gameObject().pendingRemoval()) fn(static_cast<Joint2D&>(j));
  });
}

}  // namespace

// A vector does not promise an order for destroying its elements, hence the explicit loop. A
// moved-from snapshot has an empty list and does nothing here.
ObjectSnapshot::~ObjectSnapshot() {
  // Children before parents, so no copy outlives the object it hangs under.
  while (!objects_.empty()) objects_.pop_back();
}

ObjectSnapshot ObjectSnapshot::take(GameObject& obj) {
  ObjectSnapshot s;
  std::vector<GameObject*> sources;
  collectStaying(obj, sources);
  std::unordered_map<const GameObject*, GameObject*> objMap;
  std::unordered_map<const Component*, Component*> compMap;
  std::unordered_map<const GameObject*, std::size_t> index;
  for (GameObject* src : sources) {
    auto copy = std::make_unique<GameObject>(src->name());
    copy->setTag(src->tag());
    copy->setLayer(src->layer());
    copy->setSourceTemplate(src->sourceTemplate());
    copy->setActive(src->activeSelf());
    if (src != &obj) copy->transform().setParent(objMap.at(src->transform().parent()), false);
    Transform& t = copy->transform();
    t.setLocalPosition(src->transform().localPosition());
    t.setLocalRotation(src->transform().localRotation());
    t.setLocalScale(src->transform().localScale());
    const std::vector<Component*> components = src->getComponents<Component>();
    for (std::size_t k = 0; k < components.size(); ++k) {
      Component* c = components[k];
      auto* joint = dynamic_cast<Joint2D*>(c);
      Component& made = copy->attach(joint ? jointCopy(*joint) : c->clone());
      compMap[c] = &made;
      if (joint && obj.scene() && jointMarked(obj.scene()->engine(), *joint))
        s.marked_.push_back({s.objects_.size(), k});
    }
    objMap[src] = copy.get();
    index[src] = s.objects_.size();
    s.states_.push_back(ObjectState::of(*src));
    s.objects_.push_back(std::move(copy));
  }
  remapReferences(objMap, compMap);
  s.worldPosition_ = obj.transform().position();
  s.worldRotation_ = obj.transform().rotation();
  s.worldScale_ = obj.transform().lossyScale();
  if (Scene* scene = obj.scene()) {
    auto outside = [&](Joint2D& j) {
      if (index.count(&j.gameObject())) return;
      Rigidbody2D* other = j.connectedBody();
      if (!other) return;
      auto it = index.find(&other->gameObject());
      if (it == index.end()) return;
      s.outside_.push_back(
          {Ref<GameObject>(&j.gameObject()), jointCopy(j), it->second, jointMarked(scene->engine(), j)});
    };
    forEachJoint<FixedJoint2D>(*scene, outside);
    forEachJoint<HingeJoint2D>(*scene, outside);
  }
  return s;
}

GameObject& ObjectSnapshot::restore(Engine& engine, GameObject* parent) const {
  Scene& scene = engine.scene();
  const GameObject& source = *objects_.front();
  GameObject& root = parent ? scene.spawn(source, *parent) : scene.spawn(source, worldPosition_, worldRotation_);
  // Under a parent that moved on meanwhile, the part still comes back where it was.
  if (parent) root.transform().setPositionAndRotation(worldPosition_, worldRotation_);
  else root.transform().setLocalScale(worldScale_);
  root.setName(source.name());
  std::vector<GameObject*> made;
  root.collectSubtree(made);
  for (std::size_t i = 0; i < made.size() && i < states_.size(); ++i) states_[i].applyTo(*made[i]);
  for (const OutsideJoint& o : outside_) {
    GameObject* owner = o.owner.get();
    if (!owner || owner->pendingRemoval() || !owner->getComponent<Rigidbody2D>() || o.connectedIndex >= made.size())
      continue;
    auto* body = made[o.connectedIndex]->getComponent<Rigidbody2D>();
    if (!body) continue;
    auto& joint = static_cast<Joint2D&>(owner->attach(o.joint->clone()));
    joint.setConnectedBody(body);
    if (o.marked) markCopyOfJoint(engine, joint);
  }
  // The player's joints of the copy show their markers again, as any joint the player makes.
  for (const MarkedJoint& m : marked_) {
    if (m.object >= made.size()) continue;
    const std::vector<Component*> components = made[m.object]->getComponents<Component>();
    if (auto* joint = m.component < components.size() ? dynamic_cast<Joint2D*>(components[m.component]) : nullptr)
      markCopyOfJoint(engine, *joint);
  }
  std::vector<Looks> looks;
  for (std::size_t i = 0; i < made.size() && i < objects_.size(); ++i)
    if (auto* r = objects_[i]->getComponent<SpriteRenderer>()) looks.push_back({i, r->color, r->sprite});
  for (GameObject* obj : made)
    if (!looks.empty() && !obj->components().empty()) {
      obj->components().front()->startRoutine(reapplyLooks(made, std::move(looks)));
      break;
    }
  return root;
}

}  // namespace pz::game
