#pragma once
// Keeps the routines of every component and resumes those whose wait is over.

#include <vector>

#include "engine/core/clock.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace pz {

class Component;
class Log;

class RoutineScheduler {
 public:
  RoutineScheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}

  /// Runs the routine up to its first wait and keeps it for owner.
  void start(Component& owner, Routine routine);
  /// Resumes every routine whose wait is over (routines started meanwhile wait for the next pass).
  void resumeReady();
  /// Ends, without resuming, the routines whose owner is gone.
  void dropOrphans();
  std::size_t count() const { return entries_.size(); }

  double now() const { return clock_.time; }
  long long frame() const { return clock_.frameCount; }

 private:
  struct Entry {
    const Component* key;
    Ref<Component> owner;
    Routine routine;
    bool cancelled = false;
  };
  bool due(const RoutineWait& w) const;
  bool resume(Entry& e);  // false when the routine ended
  const Clock& clock_;
  Log& log_;
  std::vector<Entry> entries_;
  bool resuming_ = false;
};

}  // namespace pz
