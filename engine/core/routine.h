#pragma once
// Delayed routines as C++20 coroutines:
//
//   Routine DoDefocus(Ref<GameObject> layout) {
//     co_await wait(0.15f);          // scaled game time
//     if (layout) ...;
//   }
//   startRoutine(DoDefocus(list));   // from a component
//
// A routine is owned by the component that started it; the scheduler resumes it between frames
// and destroys it, without resuming, when its owner is removed.

#include <coroutine>
#include <memory>
#include <utility>

namespace pz {

class Component;
class RoutineScheduler;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Seconds, NextFrame, Until } kind = Kind::None;
  double until = 0;                   // scaled time to resume at (Seconds)
  long long afterFrame = 0;           // frame after which to resume at the earliest
  std::shared_ptr<const bool> ready;  // flag to wait for (Until)
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    RoutineScheduler* scheduler = nullptr;
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// A value that arrives later (a web load, a file dialog); a routine can co_await its readiness.
template <class T>
class Pending {
 public:
  Pending() = default;
  bool ready() const { return *ready_; }
  const T& value() const { return *value_; }
  void fulfil(T v) {
    *value_ = std::move(v);
    *ready_ = true;
  }
  std::shared_ptr<const bool> readyFlag() const { return ready_; }

 private:
  std::shared_ptr<bool> ready_ = std::make_shared<bool>(false);
  std::shared_ptr<T> value_ = std::make_shared<T>();
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits the given seconds of scaled game time (stretches under a time scale), and at least until
/// the next frame: a wait of zero seconds never resumes in the frame that made it (no wait does).
detail::WaitAwaiter wait(float seconds);
/// Waits until the next frame's routine phase.
detail::WaitAwaiter nextFrame();
/// Waits until a pending value is ready.
template <class T>
detail::WaitAwaiter waitFor(const Pending<T>& p) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.ready = p.readyFlag();
  return {w};
}

}  // namespace pz
