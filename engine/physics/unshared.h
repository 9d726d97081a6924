#pragma once
// Unshared<T>: a member that a copy does not take over. Components hold their Box2D handles and
// run-time bookkeeping in one, so the default copy constructor (used when a template or a live
// object is copied) yields a fresh component with its fields but no engine handles.

namespace pz {

template <class T>
struct Unshared {
  T value{};
  Unshared() = default;
  Unshared(const Unshared&) {}
  Unshared& operator=(const Unshared&) { return *this; }
  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
};

}  // namespace pz
