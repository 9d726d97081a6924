#pragma once
// PointerMap: a map keyed by pointers, in one flat array. A spawn of hundreds of dolls asks maps of
// this kind thousands of times (the body of each object, the list of each kind), and a standard
// unordered map spent most of each lookup dividing by its prime bucket count and chasing a node.
// Here a key's place comes from a multiply and a shift, and the entries lie side by side.
//
// Open addressing with linear probing; a removal shifts the entries after it back, so there are no
// markers of removed entries and lookups stay short. Pointers to values last until the next
// insertion or removal.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace pz {

template <class K, class V>
class PointerMap {
  static_assert(std::is_pointer_v<K>, "keys are pointers; null is never a key");

 public:
  /// The value under key, or null.
  V* find(K key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (!slots_[i].key) return nullptr;
    }
  }
  const V* find(K key) const { return const_cast<PointerMap*>(this)->find(key); }
  bool contains(K key) const { return find(key) != nullptr; }

  /// Puts value under key unless key is there already; the value under key, and whether it was put.
  std::pair<V*, bool> tryEmplace(K key, V value) {
    if (V* there = find(key)) return {there, false};
    if (2 * (count_ + 1) > slots_.size()) grow();
    std::size_t i = home(key);
    while (slots_[i].key) i = (i + 1) & mask_;
    slots_[i].key = key;
    slots_[i].value = std::move(value);
    ++count_;
    return {&slots_[i].value, true};
  }

  /// Takes key out; false when it was not there.
  bool erase(K key) {
    if (slots_.empty()) return false;
    std::size_t i = home(key);
    while (slots_[i].key != key) {
      if (!slots_[i].key) return false;
      i = (i + 1) & mask_;
    }
    // Entries after the hole that could sit in it move back, so that none is cut off from its home.
    for (std::size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
      const std::size_t h = home(slots_[j].key);
      // j's entry may move to i when its home is not within (i, j], going round the end.
      if (((j - h) & mask_) >= ((j - i) & mask_)) {
        slots_[i] = std::move(slots_[j]);
        i = j;
      }
    }
    slots_[i] = Slot{};
    --count_;
    return true;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
  }

 private:
  struct Slot {
    K key = nullptr;
    V value{};
  };
  std::size_t home(K key) const {
    // Fibonacci hashing: the product's high bits, which every bit of the address feeds.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }
  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : 2 * slots_.size()));
    mask_ = slots_.size() - 1;
    for (Slot& s : old)
      if (s.key) {
        std::size_t i = home(s.key);
        while (slots_[i].key) i = (i + 1) & mask_;
        slots_[i] = std::move(s);
      }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace pz
