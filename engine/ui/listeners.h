#pragma once
// Listeners: C++ callbacks that code adds to a widget event (a button's click, a field's change).
// They belong to the widget they were added to: a copy of the widget (a spawned template) starts
// without them, as the callbacks usually capture the adding component.

#include <functional>
#include <vector>

namespace pz {

template <class... Args>
class Listeners {
 public:
  Listeners() = default;
  Listeners(const Listeners&) {}
  Listeners& operator=(const Listeners&) { return *this; }

  void add(std::function<void(Args...)> fn) { fns_.push_back(std::move(fn)); }
  void clear() { fns_.clear(); }
  std::size_t size() const { return fns_.size(); }
  /// Calls every listener in the order added; listeners added meanwhile wait for the next call.
  void call(const Args&... args) const {
    const auto now = fns_;
    for (auto& fn : now) fn(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> fns_;
};

}  // namespace pz
