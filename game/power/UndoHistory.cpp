/*
 * Keeps two bounded stacks of steps, done and undone, and moves a step between them as its changes
 * are reversed or repeated. begin opens a step for the caller to fill; undo and redo share apply.
 * An object id is an index into objects_, and ids_ maps addresses back to ids.
 */
#include "game/power/UndoHistory.h"

#include "engine/core/engine.h"

namespace pz::game {

Step& UndoHistory::begin(std::string label) {
  undone_.clear();
  done_.push_back(Step{std::move(label), {}});
  while (done_.size() > kMaxSteps) done_.pop_front();
  // The pointer stays valid because pushing or popping at the ends of a deque leaves its other
  // elements in place.
  open_ = &done_.back();
  return done_.back();
}

bool UndoHistory::apply(std::deque<Step>& from, std::deque<Step>& to, bool undoing) {
  // Must come first: the open step may be the one popped below, which would leave open_ dangling.
  close();
  const char* verb = undoing ? "undo" : "redo";
  while (!from.empty()) {
    Step step = std::move(from.back());
    from.pop_back();
    std::size_t applied = 0;
    if (undoing) {
      // Last change first, so later changes of a step are taken back before those they may build
      // on.
      for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) applied += (*it)->undo(*this);
    } else {
      for (auto& change : step.changes) applied += change->redo(*this);
    }
    if (applied == 0) {
      engine_.log().info(std::string(verb) + ": skipped the " + step.label + " step, its objects are gone");
      continue;
    }
    if (applied < step.changes.size())
      engine_.log().info(std::string(verb) + ": part of the " + step.label +
                         " step no longer applies, its object is gone");
    engine_.log().info(std::string(verb) + ": " + step.label);
    to.push_back(std::move(step));
    while (to.size() > kMaxSteps) to.pop_front();
    return true;
  }
  return false;
}

bool UndoHistory::undo() { return apply(done_, undone_, true); }
bool UndoHistory::redo() { return apply(undone_, done_, false); }

ObjectId UndoHistory::idOf(GameObject& obj) {
  // One lookup: a spawn of hundreds of dolls asks for as many new ids in a frame. An entry left
  // by a removed object at the same address is taken over.
  const auto [entry, fresh] = ids_.try_emplace(&obj, objects_.size());
  if (!fresh && objects_[entry->second].get() == &obj) return entry->second;
  entry->second = objects_.size();
  objects_.emplace_back(&obj);
  return entry->second;
}

bool UndoHistory::knownId(const GameObject& obj, ObjectId& id) const {
  const auto it = ids_.find(&obj);
  if (it == ids_.end() || objects_[it->second].get() != &obj) return false;
  id = it->second;
  return true;
}

GameObject* UndoHistory::object(ObjectId id) const {
  GameObject* obj = id < objects_.size() ? objects_[id].get() : nullptr;
  return obj && !obj->pendingRemoval() ? obj : nullptr;
}

void UndoHistory::rebind(ObjectId id, GameObject& obj) {
  if (id >= objects_.size()) return;
  objects_[id].reset(&obj);
  // The old address may stay in ids_; idOf and knownId compare the slot with the object asked
  // about, so a stale entry does not match.
  ids_[&obj] = id;
}

}  // namespace pz::game
