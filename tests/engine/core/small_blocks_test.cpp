// Small blocks: what a spawn's objects and components live in. A block must never be handed out
// twice while in use, must be aligned for any component, and must not mix size classes.
#include "engine/core/small_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/game_object.h"

namespace pz {
namespace {

TEST(SmallBlocks, LiveBlocksAreAlignedAndDistinctAcrossSizes) {
  struct Live {
    void* p;
    std::size_t bytes;
  };
  std::vector<Live> live;
  for (std::size_t bytes : {1u, 15u, 16u, 17u, 100u, 1000u, 1024u, 1025u, 5000u})
    for (int i = 0; i < 200; ++i) {
      void* p = blocks::allocate(bytes);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << bytes;
      std::memset(p, 0xAB, bytes);  // the whole block is usable
      live.push_back({p, bytes});
    }
  std::set<void*> seen;
  for (const Live& l : live) EXPECT_TRUE(seen.insert(l.p).second) << "handed out twice: " << l.bytes;
  for (const Live& l : live) blocks::release(l.p, l.bytes);
}

TEST(SmallBlocks, AReleasedBlockServesItsOwnSizeClassOnly) {
  if (!blocks::reusesBlocks()) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
  void* a = blocks::allocate(40);
  blocks::release(a, 40);
  void* other = blocks::allocate(200);  // another class: not the block just freed
  EXPECT_NE(other, a);
  void* again = blocks::allocate(48);  // 40 and 48 bytes share a class
  EXPECT_EQ(again, a);
  blocks::release(other, 200);
  blocks::release(again, 48);
}

TEST(SmallBlocks, IdleBytesCountWhatWaitsForReuse) {
  if (!blocks::reusesBlocks()) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
  void* p = blocks::allocate(64);
  const std::size_t before = blocks::idleBytes();
  blocks::release(p, 64);
  EXPECT_EQ(blocks::idleBytes(), before + 64);
  void* q = blocks::allocate(64);  // reused: idle again as before
  EXPECT_EQ(blocks::idleBytes(), before);
  blocks::release(q, 64);
  void* big = blocks::allocate(4096);  // from the heap: not counted
  blocks::release(big, 4096);
  EXPECT_EQ(blocks::idleBytes(), before + 64);
}

TEST(SmallBlocks, ObjectsAndComponentsGoBackWithTheirOwnSize) {
  if (!blocks::reusesBlocks()) GTEST_SKIP() << "sanitizer build: blocks come from the heap";
  // A deleted object returns its block to the class of its own kind (the destructor is virtual),
  // so the next object of that kind reuses it.
  auto* first = new GameObject("a");
  void* where = first;
  delete first;
  auto second = std::make_unique<GameObject>("b");
  EXPECT_EQ(static_cast<void*>(second.get()), where);
  EXPECT_EQ(second->name(), "b");
}

}  // namespace
}  // namespace pz
