/*
 * Gathers the changes that tools report into steps of an UndoHistory and lets keys or buttons take
 * them back. spawned, deleting, joined and changingLook get the open step, or a new one, from step
 * and add a change to it. update closes a stroke once the primary button is released or pressed
 * anew, then reads the shortcuts.
 */
#include "game/power/UndoRedo.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/joint_2d.h"
#include "engine/ui/input_field.h"
#include "game/common/overlays.h"

namespace pz::game {

namespace {
constexpr int kPrimaryButton = 0;

}  // namespace

UndoRedo* UndoRedo::of(Engine& engine) {
  UndoRedo* found = nullptr;
  engine.scene().forEachOfKind<UndoRedo>([&](UndoRedo& u) {
    if (!found && u.isLive() && !u.gameObject().pendingRemoval()) found = &u;
  });
  return found;
}

void UndoRedo::start() {
  if (!history_) history_ = std::make_unique<UndoHistory>(engine());
  // A build played from the editor arrives with its tag: undo can take it away again.
  for (GameObject* obj : engine().scene().findAllWithTag("editor"))
    if (!obj->transform().parent() && !obj->components().empty()) spawned(*obj);
  // The spawns above fall in one frame and so share one step; with none of them, open() can be
  // null.
  if (history_->open()) history_->open()->label = "editor build";
}

void UndoRedo::update() {
  Engine& e = engine();
  const Input* input = e.get<Input>();
  if (!input) return;
  // A new press ends the stroke before it, unless the stroke began with this very press.
  const bool pressedAnew = input->getMouseButtonDown(kPrimaryButton) && stepFrame_ != e.clock().frameCount;
  if (stroke_ && (!input->getMouseButton(kPrimaryButton) || pressedAnew)) {
    stroke_ = false;
    if (history_) history_->close();
  }
  // Comes after the stroke handling, so a release still ends the stroke while text is typed or the
  // world is blocked.
  if (input->typing() || worldBlocked(e)) return;
  const bool ctrl = input->getKey(Key::LeftCtrl) || input->getKey(Key::RightCtrl);
  const bool shift = input->getKey(Key::LeftShift) || input->getKey(Key::RightShift);
  if (!ctrl) return;
  if (input->getKeyDown(Key::Z)) shift ? Redo() : Undo();
  if (input->getKeyDown(Key::Y)) Redo();
}

void UndoRedo::forget() {
  // stepFrame_ can stay as it is: a new history has no open step, so step() begins one whatever
  // the frame.
  history_ = std::make_unique<UndoHistory>(engine());
  stroke_ = false;
}

void UndoRedo::Undo() {
  if (!history_) return;
  // The history closes its open step too, so changes made while the button is still down go into a
  // new step.
  stroke_ = false;
  if (!history_->undo()) engine().log().info("undo: nothing to undo");
}

void UndoRedo::Redo() {
  if (!history_) return;
  stroke_ = false;
  if (!history_->redo()) engine().log().info("redo: nothing to redo");
}

Step& UndoRedo::step(const char* label) {
  if (!history_) history_ = std::make_unique<UndoHistory>(engine());
  Engine& e = engine();
  const long long frame = e.clock().frameCount;
  Step* open = history_->open();
  const Input* input = e.get<Input>();
  const bool held = input && input->getMouseButton(kPrimaryButton);
  // Everything of one frame is one press; a held primary button keeps a stroke going.
  if (open && (stepFrame_ == frame || stroke_)) {
    if (held) stroke_ = true;
    return *open;
  }
  stepFrame_ = frame;
  // With the button pressed in frame 100 and held to frame 130, changes up to then join this step;
  // without a hold, only those of frame 100 do.
  stroke_ = held;
  return history_->begin(label);
}

void UndoRedo::spawned(GameObject& obj) {
  // step() creates the history when there is none, so it has to run before history_ is
  // dereferenced.
  Step& s = step("spawn");
  s.changes.push_back(std::make_unique<PresenceChange>(*history_, obj, true));
}

void UndoRedo::deleting(GameObject& obj) {
  if (obj.pendingRemoval()) return;
  Step& s = step("delete");
  s.changes.push_back(std::make_unique<PresenceChange>(*history_, obj, false));
}

void UndoRedo::joined(Joint2D& joint, const std::vector<GameObject*>& bodiesAdded) {
  Step& s = step("join");
  s.changes.push_back(std::make_unique<JoinChange>(*history_, joint, bodiesAdded));
}

void UndoRedo::changingLook(GameObject& obj, Look what) {
  // Indexed by the numeric value of Look, so the order and number of labels must follow that enum.
  static constexpr const char* kLabels[] = {"paint", "texture", "resize"};
  Step& s = step(kLabels[static_cast<int>(what)]);
  ObjectId id;
  // Within a stroke only the first touch of an object counts: it holds the colour from before.
  if (history_->knownId(obj, id))
    for (auto& c : s.changes)
      if (auto* look = dynamic_cast<LookChange*>(c.get()); look && look->id() == id && look->what() == what) return;
  s.changes.push_back(std::make_unique<LookChange>(*history_, obj, what));
}

void registerUndoRedo() {
  ComponentRegistry::global().add<UndoRedo>("UndoRedo").method("Undo", &UndoRedo::Undo).method("Redo", &UndoRedo::Redo);
}

}  // namespace pz::game
