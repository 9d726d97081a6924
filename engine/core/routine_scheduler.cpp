#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/platform/log.h"

namespace pz {

bool RoutineScheduler::resume(Entry& e) {
  // A routine that starts another grows entries_, which may move e: keep what is needed after.
  const Routine::Handle handle = e.routine.handle();
  const Ref<Component> owner = e.owner;
  try {
    handle.resume();
  } catch (const std::exception& ex) {
    log_.error(std::string("routine of ") + std::string(owner ? owner->kindName() : "?") + " stopped: " + ex.what());
    return false;
  }
  return !handle.done();
}

void RoutineScheduler::start(Component& owner, Routine routine) {
  if (!routine.valid()) return;
  routine.handle().promise().scheduler = this;
  Entry e{&owner, Ref<Component>(&owner), std::move(routine)};
  // The first run happens inside the caller's hook; an exception there belongs to that hook.
  e.routine.handle().resume();
  if (!e.routine.done()) entries_.push_back(std::move(e));
}

bool RoutineScheduler::due(const RoutineWait& w) const {
  // Whatever it waits for, a routine resumes at the earliest in the frame after it suspended.
  if (clock_.frameCount <= w.afterFrame) return false;
  switch (w.kind) {
    case RoutineWait::Kind::Seconds: return clock_.time >= w.until;
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::Until: return !w.ready || *w.ready;
    default: return true;
  }
}

void RoutineScheduler::resumeReady() {
  resuming_ = true;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Index, not reference: a resumed routine may start others and grow the vector.
    if (entries_[i].cancelled) continue;
    // An owner whose removal is pending still runs this frame: removal ends routines only when it
    // takes effect, at the end of the frame (two fuses that run out together both go off).
    if (!entries_[i].owner) continue;
    if (!due(entries_[i].routine.handle().promise().wait)) continue;
    if (!resume(entries_[i])) entries_[i].cancelled = true;
  }
  resuming_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.owner; });
}

void RoutineScheduler::dropOrphans() {
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.owner; });
}

}  // namespace pz
