/*
 * Keeps one marker sprite for each tracked joint and one ring for each possible pending pick, and
 * places them late in the frame. Callers go through the static markJoint() and isMarked(), which
 * look up the scene's JointMarkers and do nothing, or answer false, without one. track() adds to
 * marks_, and placeMarks() moves the markers and drops the finished ones. The rings are made once
 * in start() and then only switched, moved and scaled by placeRing().
 */
#include "game/sandbox/JointMarkers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/joint_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/editor/CustomObjectManager.h"
#include "game/sandbox/DragDetect.h"

namespace pz::game {

namespace {
constexpr int kRings = 3;  // the sandbox's pick, the editor's weld and its hinge
}

void JointMarkers::fields(Fields& f) {
  f("rivet", rivet)("pin", pin)("ring", ring)("dragger", dragger)("editor", editor)("sortingOrder", sortingOrder)(
      "markerScale", markerScale);
}

namespace {
// Returns the first JointMarkers that is active in the hierarchy; the walk goes on after a match,
// hence the test for null.
JointMarkers* markersOf(Engine& engine) {
  JointMarkers* markers = nullptr;
  engine.scene().forEachOfKind<JointMarkers>([&](JointMarkers& m) {
    if (!markers && m.gameObject().activeInHierarchy()) markers = &m;
  });
  return markers;
}
}  // namespace

void JointMarkers::markJoint(Engine& engine, Joint2D& joint, bool hinge) {
  if (JointMarkers* markers = markersOf(engine)) markers->track(joint, hinge);
}

bool JointMarkers::isMarked(Engine& engine, const Joint2D& joint) {
  const JointMarkers* markers = markersOf(engine);
  return markers && markers->markerOf(joint) != nullptr;
}

GameObject& JointMarkers::makeSprite(const char* name, const std::shared_ptr<Sprite>& sprite) {
  GameObject& obj = engine().scene().create(name, &gameObject());
  auto& renderer = obj.addComponent<SpriteRenderer>();
  renderer.sprite = sprite;
  renderer.sortingOrder = sortingOrder;
  return obj;
}

// A ring's position in rings_ ties it to its source in lateUpdate(), so the order and number must
// match the calls there.
void JointMarkers::start() {
  for (int i = 0; i < kRings; ++i) {
    GameObject& ringObj = makeSprite("pick ring", ring);
    ringObj.setActive(false);
    rings_.emplace_back(&ringObj);
  }
}

void JointMarkers::track(Joint2D& joint, bool hinge) {
  // Made without a position; the next placeMarks() puts it on the anchor.
  GameObject& marker = makeSprite(hinge ? "hinge pin" : "weld rivet", hinge ? pin : rivet);
  marker.transform().setLocalScale({markerScale, markerScale, 1});
  marks_.push_back({CRef<Joint2D>(&joint), Ref<GameObject>(&marker)});
}

GameObject* JointMarkers::markerOf(const Joint2D& joint) const {
  for (const Mark& m : marks_)
    if (m.joint.get() == &joint) return m.marker.get();
  return nullptr;
}

// Late, after the physics step and every update have moved the bodies this frame.
void JointMarkers::lateUpdate() {
  placeMarks();
  placeRing(0, dragger && dragger->Welding ? dragger->WeldObject.get() : nullptr);
  placeRing(1, editor && editor->Welding ? editor->WeldObject.get() : nullptr);
  placeRing(2, editor && editor->WeldingRot ? editor->WeldRotObject.get() : nullptr);
}

void JointMarkers::placeMarks() {
  Scene& scene = engine().scene();
  for (Mark& m : marks_) {
    Joint2D* joint = m.joint.get();
    // A joint is made on the next physics step; once made, unmade means broken.
    if (joint && joint->isMade()) m.wasMade = true;
    // wasMade separates a new joint from a broken one. Before its first physics step both it and
    // isMade() are false, and the mark stays; once the joint has been made, a false isMade() ends
    // it.
    const bool gone = !joint || joint->gameObject().pendingRemoval() || (m.wasMade && !joint->isMade());
    if (gone) {
      if (GameObject* marker = m.marker.get()) scene.destroy(*marker);
      m.marker.reset();
      continue;
    }
    if (GameObject* marker = m.marker.get()) {
      // The anchor is local to the joint's object, so it goes through that object's transform to
      // reach the world.
      const Vec2 a = joint->anchor();
      const Vec3 at = joint->transform().localToWorld().point({a.x, a.y, 0});
      marker->transform().setPosition({at.x, at.y, 0});
    }
  }
  // Erased after the loop, as removing entries inside it would invalidate the iteration. A mark
  // whose marker object vanished by other means goes too.
  std::erase_if(marks_, [](const Mark& m) { return !m.marker; });
}

void JointMarkers::placeRing(std::size_t i, GameObject* picked) {
  if (i >= rings_.size() || !rings_[i]) return;
  GameObject& ringObj = *rings_[i];
  ringObj.setActive(picked != nullptr && !picked->pendingRemoval());
  // Past this point picked is not null, because the ring was activated only for a live pick.
  if (!ringObj.activeSelf()) return;
  // Sized to the picked body's picture, and breathing, so the eye finds it.
  float size = 1;
  if (auto* renderer = picked->getComponent<SpriteRenderer>(); renderer && renderer->sprite) {
    const Vec2 s = renderer->sprite->size();
    const Vec3 scale = picked->transform().lossyScale();
    size = std::max(s.x * std::abs(scale.x), s.y * std::abs(scale.y));
  }
  // The floor of 0.01 keeps the division below away from zero.
  const float ringSize = ring ? std::max(ring->size().x, 0.01f) : 1;
  const float pulse = 1.4f + 0.1f * std::sin(static_cast<float>(engine().clock().unscaledTime) * 8);
  // A 2 by 1 sprite scaled by 1.5 and -1 has size max(3, 1) = 3; pulse runs from 1.3 to 1.5, so a
  // ring 1 unit wide is scaled between 3.9 and 4.5. Sizes under 0.4 count as 0.4, which keeps the
  // ring visible round tiny bodies.
  const float k = std::max(size, 0.4f) * pulse / ringSize;
  ringObj.transform().setPosition(picked->transform().position());
  ringObj.transform().setLocalScale({k, k, 1});
}

void registerJointMarkers() { ComponentRegistry::global().add<JointMarkers>("JointMarkers"); }

}  // namespace pz::game
