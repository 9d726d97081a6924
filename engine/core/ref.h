#pragma once
// Handles to scene objects and components that read as none once their target is removed.
// Every tracked thing that is watched owns a small life token; a Ref keeps a weak pointer to it,
// so a Ref never dangles and never keeps its target alive. Code keeps Refs, never raw pointers,
// across frames.
//
// It is a life token, not a generation check: there are no slots or indices to reuse, so a Ref
// asks only whether that very thing still lives. A new thing made at a removed one's address has
// a token of its own, and the old Ref stays none. The price is one small shared allocation per
// tracked thing that a Ref is ever made to, and a weak count touched whenever a Ref is copied.
// The token is made with the first Ref: most parts of a spawned doll are never the target of
// one, and making seventy tokens a doll was a good part of the cost of a spawn.

#include <memory>
#include <type_traits>

#include "engine/core/assert.h"
#include "engine/core/small_blocks.h"

namespace pz {

/// Base of everything a Ref can point at. A copy has none of its source's token: it is a new thing.
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) {}
  // Assignment keeps this thing's own token: it stays the same thing with new contents.
  Tracked& operator=(const Tracked&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
  virtual ~Tracked() = default;
  std::weak_ptr<char> lifeToken() const {
    if (!token_) token_ = newToken();
    return token_;
  }

  // Tracked things and their tokens come from small blocks (see small_blocks.h). The size given
  // to delete is that of the thing's own kind, the destructor being virtual.
  static void* operator new(std::size_t bytes) { return blocks::allocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { blocks::release(p, bytes); }

 private:
  static std::shared_ptr<char> newToken() { return std::allocate_shared<char>(blocks::Allocator<char>{}, 0); }
  mutable std::shared_ptr<char> token_;  // made by the first lifeToken(); none while nothing watches
};

/// A handle that watches its target's life token: get() is null once the target has been removed.
/// Dereferencing one that reads as none is a bug; check it (or use get()) first.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }  // NOLINT: implicit on purpose, like a pointer
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    reset(other.get());
  }

  void reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? static_cast<const Tracked*>(target)->lifeToken() : std::weak_ptr<char>{};
  }
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const {
    T* target = get();
    PZ_ASSERT(target, "a Ref to a removed or unset target is dereferenced");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace pz
