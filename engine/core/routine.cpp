/*
 * Builds the awaiters that routines co_await and, at suspension, stores the wait in the
 * coroutine's promise, where the scheduler reads it.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/routine_scheduler.h"

namespace pz {

void Routine::promise_type::unhandled_exception() { std::rethrow_exception(std::current_exception()); }

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = wait;
  if (p.scheduler) {
    // Turns the duration into a point in time: wait(2) made at time 10 resumes once the clock
    // reaches 12.
    if (wait.kind == RoutineWait::Kind::Seconds) p.wait.until = p.scheduler->now() + wait.until;
    p.wait.afterFrame = p.scheduler->frame();
  }
}
}  // namespace detail

detail::WaitAwaiter wait(float seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Seconds;
  w.until = seconds;  // relative here; made absolute when the routine suspends
  return {w};
}

detail::WaitAwaiter nextFrame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::NextFrame;
  return {w};
}

}  // namespace pz
