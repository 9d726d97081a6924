#pragma once
// Small blocks for what the scene makes and drops by the thousand: objects, components and their
// life tokens. A doll is ten objects and sixty components, and spawning hundreds of them at once
// spent half its time in the heap, which after removals on that scale hands small blocks out of
// its sorted bins one by one. Here a block of each size class comes off a free list or the end of
// a large chunk.
//
// Each thread keeps its own lists; a block freed on another thread joins that thread's list,
// which is safe because chunks are never given back: a scene's blocks serve the next scene.
// Sanitizer builds use the heap directly, so that use after free is still caught.

#include <cstddef>
#include <new>

namespace pz::blocks {

/// A block of at least bytes, 16-byte aligned; blocks above 1 KiB come from the heap.
void* allocate(std::size_t bytes);
/// Gives back a block from allocate, with the size it was asked for.
void release(void* block, std::size_t bytes) noexcept;

/// Bytes this thread's lists hold ready for reuse: taken from the heap, in use by nothing. A
/// measure of memory in use subtracts them from what the heap reports.
std::size_t idleBytes();

/// False in sanitizer builds, whose blocks come straight from the heap.
bool reusesBlocks();

/// For std::allocate_shared and containers.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}  // NOLINT: allocators convert implicitly
  // T is often a pointer (lists of components, fixtures, bodies): its size is the one meant.
  static constexpr std::size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
  T* allocate(std::size_t n) { return static_cast<T*>(blocks::allocate(n * kSize)); }
  void deallocate(T* p, std::size_t n) noexcept { blocks::release(p, n * kSize); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace pz::blocks
