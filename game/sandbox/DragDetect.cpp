/*
 * Polls mouse and keyboard each frame and turns them into physics edits, joints, deletions and
 * time scale changes. update() first drops a hold whose object is gone, stops there while the
 * world is blocked, and otherwise runs dragging, pinning, time keys, deletion and joining in that
 * order. Two pairs of fields carry state between frames: hitGB with dragging for the held body,
 * WeldObject with Welding for the first pick of a joint. Joints and deletions are reported to
 * UndoRedo when there is one, and welds and hinges also to JointMarkers.
 */
#include "game/sandbox/DragDetect.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/common/overlays.h"
#include "game/common/pointer.h"
#include "game/power/UndoRedo.h"
#include "game/sandbox/JointMarkers.h"
#include "game/sandbox/ToolBar.h"

namespace pz::game {

namespace {
// Lies below TimeIndicator::kStoppedBelow (0.0001), so the indicator shows it as stopped.
constexpr float kStoppedScale = 0.0000001f;
constexpr Color32 kStoppedColor{212, 0, 19, 255};
constexpr Color32 kSlowColor{0, 154, 255, 255};
constexpr Color32 kNormalColor{0, 212, 19, 255};
constexpr int kPrimary = 0, kMiddle = 2;

// Reuses a body that is already there, so joining an object several times does not give it a
// second one.
Rigidbody2D& ensureBody(GameObject& obj) {
  if (Rigidbody2D* body = obj.getComponent<Rigidbody2D>()) return *body;
  return obj.addComponent<Rigidbody2D>();
}
}  // namespace

void DragDetect::fields(Fields& f) {
  f("hitGB", hitGB)("dragging", dragging)("text", text)("line", line)("jointKeep", jointKeep)("clock", clock);
  f("pinObject", pinObject)("itemInput", itemInput)("WeldObject", WeldObject)("clipThwew", clipThwew);
  f("audioSource", audioSource)("Welding", Welding)("toolBar", toolBar)("throwMult", throwMult)("dividend", dividend);
}

void DragDetect::setLabel(const std::string& s) {
  if (!text) return;
  if (Text* label = text->getComponentInChildren<Text>(true)) label->setText(s);
}

void DragDetect::start() {
  setLabel("Drag: N/A");
  AudioSource& source = gameObject().addComponent<AudioSource>();
  source.clip = clipThwew;
  source.minDistance = 0;
  source.rolloffMode = AudioRolloffMode::Linear;
  source.volume = 2;
  audioSource = &source;
}

void DragDetect::update() {
  Engine& e = engine();
  // Taken once, so that every step of this frame works with the same point.
  const Vec3 pointer = pointerWorldPoint(e);
  // A held body removed since the last frame is dropped without a throw.
  if (dragging && !hitGB) {
    // grab() runs only while dragging is false, so a stale true would block new grabs until the
    // next button release.
    dragging = false;
    setLabel("Drag: N/A");
  }
  // Behind a panel the world takes no action; a held body waits where it is.
  if (worldBlocked(e)) return;
  // The tool flag gates grabbing, following and throwing together; the steps below run whichever
  // tool is chosen.
  if (toolBar && toolBar->drag) dragBlock(pointer);
  if (text) text->transform().setPosition({pointer.x + 0.8f, pointer.y - 0.65f, 0});
  pin(pointer);
  // Keys typed into any input field never reach these: Input hides them while one has focus.
  timeKeys();
  deleteKey(pointer);
  joinKey(pointer, false);
  joinKey(pointer, true);
  if (text) text->setActive(ValueHolder::showDrag);
}

// ---- drag and throw --------------------------------------------------------------------------

void DragDetect::dragBlock(Vec3 pointer) {
  const Input* input = engine().get<Input>();
  if (!input) return;
  // Release comes first: it clears dragging, so the last branch hides the line in the same frame.
  if (input->getMouseButtonUp(kPrimary)) release(pointer);
  // Tests the held button, not the press, so a button pressed over empty space takes the first
  // body the pointer then meets.
  if (input->getMouseButton(kPrimary) && !dragging) grab(pointer);
  if (dragging) follow(pointer);
  else if (line) line->setEnabled(false);
}

// Throws the held body along the gap between it and the pointer, then ends the hold. The hold ends
// even when the object is gone or has no body; only the throw is skipped then.
void DragDetect::release(Vec3 pointer) {
  dragging = false;
  setLabel("Drag: N/A");
  GameObject* held = hitGB.get();
  if (!held) return;
  if (Rigidbody2D* body = held->getComponent<Rigidbody2D>()) {
    const Vec3 d = pointer - held->transform().position();
    // Scaling by mass makes the change of velocity the same for light and heavy bodies. With the
    // defaults, a gap of 0.5 and a mass of 3 give 0.5 / 2 * 3 * 100 = 75, a change of 75 / 3 = 25.
    // dividend must not be 0.
    const Vec2 impulse = Vec2{d.x / dividend, d.y / dividend} * (body->mass() * throwMult);
    body->addForce(impulse, ForceMode2D::Impulse);
    Engine& e = engine();
    e.log().info("done dragging");
    const float dt = e.clock().deltaTime;
    // The gap over one frame's time: with dt 0.02 a gap of 12.2 units reaches kThrowSoundSpeed. A
    // dt of 0 counts as speed 0, which avoids the division and keeps the throw silent.
    const float speed = dt > 0 ? d.length() / dt : 0;
    e.log().info(std::to_string(speed));
    if (speed >= kThrowSoundSpeed && audioSource) audioSource->play();
  }
  hitGB.reset();
}

void DragDetect::grab(Vec3 pointer) {
  Collider2D* hit = pointerPick(engine(), pointer.xy());
  if (!hit) return;
  GameObject& obj = hit->gameObject();
  // follow() and release() act through the body, so an object without one is not picked up.
  // Nothing has been changed yet, and dragBlock() tries again next frame while the button is down.
  if (!obj.getComponent<Rigidbody2D>()) return;
  engine().log().info(obj.name());
  hitGB = &obj;
  setLabel("Drag: " + obj.name());
  dragging = true;
}

void DragDetect::follow(Vec3 pointer) {
  GameObject* held = hitGB.get();
  Rigidbody2D* body = held ? held->getComponent<Rigidbody2D>() : nullptr;
  if (!body) return;
  const Vec2 target = pointer.xy();
  body->movePosition(target);
  // An object named exactly "Item" is moved like the others but gets no line.
  if (held->name() == "Item" || !line) return;
  line->setPositionCount(2);
  line->setPosition(0, {target.x, target.y, 0});
  line->setPosition(1, held->transform().position());
  line->setEnabled(true);
}

// ---- pin, delete, weld and hinge -------------------------------------------------------------

void DragDetect::pin(Vec3 pointer) {
  const Input* input = engine().get<Input>();
  if (!input || !input->getMouseButtonDown(kMiddle)) return;
  Collider2D* hit = pointerPick(engine(), pointer.xy());
  if (!hit) return;
  GameObject& obj = hit->gameObject();
  if (!obj.getComponent<Rigidbody2D>()) return;
  // Null when jointKeep is unset or has no body; the joint is added all the same.
  Rigidbody2D* keeper = jointKeep ? jointKeep->getComponent<Rigidbody2D>() : nullptr;
  FixedJoint2D& joint = obj.addComponent<FixedJoint2D>({.joint = {.connectedBody = keeper}});
  UndoRedo* history = UndoRedo::of(engine());
  if (history) history->joined(joint);
  if (pinObject) {
    Transform& at = hit->transform();
    GameObject& marker = engine().scene().spawn(*pinObject, at.position(), at.rotation());
    // As a child of the pinned object the marker moves and turns with it.
    marker.transform().setParent(&hit->gameObject());
    if (history) history->spawned(marker);
  }
}

void DragDetect::deleteKey(Vec3 pointer) {
  const Input* input = engine().get<Input>();
  if (!input || !input->getKeyDown(Key::Q)) return;
  Collider2D* hit = pointerPick(engine(), pointer.xy());
  if (!hit) return;
  GameObject& obj = hit->gameObject();
  if (obj.compareTag("undestructable")) return;
  // The history is told before the destroy call, while the object is still there to be recorded.
  if (UndoRedo* history = UndoRedo::of(engine())) history->deleting(obj);
  engine().scene().destroy(obj);
}

// Makes a joint in two presses: the first stores the object in WeldObject, the second joins that
// object to the one under the pointer. R and T share the pending pick, and the second key decides
// the kind: R on one body, then T on another, makes a hinge.
void DragDetect::joinKey(Vec3 pointer, bool hinge) {
  const Input* input = engine().get<Input>();
  if (!input || !input->getKeyDown(hinge ? Key::T : Key::R)) return;
  Collider2D* hit = pointerPick(engine(), pointer.xy());
  if (!hit) return;
  GameObject& obj = hit->gameObject();
  engine().log().info(obj.name());
  if (obj.compareTag("undestructable")) return;
  if (!Welding) {
    WeldObject = &obj;
    Welding = true;
    return;
  }
  // Only Welding tells whether a pick is pending; WeldObject keeps its old value after the joint
  // is made.
  Welding = false;
  GameObject* first = WeldObject.get();
  // The first body went away while chosen: this press starts a new selection instead.
  if (!first || first->pendingRemoval()) {
    WeldObject = &obj;
    Welding = true;
    return;
  }
  // Collected before ensureBody() runs, since afterwards both objects have a body and the history
  // could not learn which were added for this joint.
  std::vector<GameObject*> bodiesAdded;
  for (GameObject* o : {first, &obj})
    if (!o->getComponent<Rigidbody2D>()) bodiesAdded.push_back(o);
  ensureBody(*first);
  Rigidbody2D& second = ensureBody(obj);
  // The joint component sits on the first pick and points to the second.
  const JointDef2D toSecond{.connectedBody = &second};
  Joint2D& joint = hinge ? static_cast<Joint2D&>(first->addComponent<HingeJoint2D>({.joint = toSecond}))
                         : static_cast<Joint2D&>(first->addComponent<FixedJoint2D>({.joint = toSecond}));
  JointMarkers::markJoint(engine(), joint, hinge);
  if (UndoRedo* history = UndoRedo::of(engine())) history->joined(joint, bodiesAdded);
}

// ---- time ------------------------------------------------------------------------------------

void DragDetect::timeKeys() {
  const Input* input = engine().get<Input>();
  if (!input) return;
  Clock& c = engine().clock();
  SpriteRenderer* indicator = clock ? clock->getComponent<SpriteRenderer>() : nullptr;
  auto show = [&](Color32 colour) {
    if (indicator) indicator->color = colour.toColor();
  };
  // Writes the scale on each frame the key is held and once on release; with neither key in use
  // the scale is left to whatever else sets it.
  if (input->getKey(Key::Space)) {
    c.timeScale = kStoppedScale;
    show(kStoppedColor);
  } else if (input->getKeyUp(Key::Space)) {
    show(kNormalColor);
    c.timeScale = 1;
  }
  // Checked after Space, so with both keys held the slow scale and colour win.
  if (input->getKey(Key::RightAlt)) {
    c.timeScale = ValueHolder::timeToSlow;
    show(kSlowColor);
  } else if (input->getKeyUp(Key::RightAlt)) {
    show(kNormalColor);
    c.timeScale = 1;
  }
}

void registerDragDetect() { ComponentRegistry::global().add<DragDetect>("DragDetect"); }

}  // namespace pz::game
