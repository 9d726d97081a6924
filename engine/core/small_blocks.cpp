#include "engine/core/small_blocks.h"

#if defined(__SANITIZE_ADDRESS__)
#define PZ_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PZ_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace pz::blocks {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kLine = 64;            // a cache line
constexpr std::size_t kPrefetchReach = 512;  // of a block fetched ahead of its use

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  FreeBlock* free[kClasses] = {};
  char* cursor = nullptr;
  std::size_t left = 0;
  std::size_t idle = 0;  // bytes in the free lists
};

// Trivially destructible, so a thread's lists cost no exit hook; their chunks stay (see above).
thread_local Lists lists;

}  // namespace

void* allocate(std::size_t bytes) {
#ifdef PZ_BLOCKS_FROM_HEAP
  return ::operator new(bytes);
#else
  if (bytes > kLargest) return ::operator new(bytes);
  const std::size_t cls = bytes == 0 ? 0 : (bytes - 1) / kGrain;
  Lists& l = lists;
  const std::size_t size = (cls + 1) * kGrain;
  if (FreeBlock* b = l.free[cls]) {
    FreeBlock* next = b->next;
    l.free[cls] = next;
    l.idle -= size;
    // Freed blocks lie scattered, cold after the frames since: reading the next one's link when
    // it is asked for waited on memory for each of the tens of thousands of blocks of a spawn of
    // hundreds of dolls. Fetched now, the whole of it, it is in cache by then, ready for its new
    // contents: writes that miss pile up until an atomic count (a copied handle or sprite) waits
    // for all of them, and that wait was most of the cost of copying a joint.
    if (next)
      for (std::size_t at = 0; at < size && at < kPrefetchReach; at += kLine)
        __builtin_prefetch(reinterpret_cast<char*>(next) + at, 1);
    return b;
  }
  if (l.left < size) {  // the end of the last chunk, under a block, is left unused
    l.cursor = static_cast<char*>(::operator new(kChunk));
    l.left = kChunk;
  }
  void* out = l.cursor;
  l.cursor += size;
  l.left -= size;
  return out;
#endif
}

void release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
#ifdef PZ_BLOCKS_FROM_HEAP
  (void)bytes;
  ::operator delete(block);
#else
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t cls = bytes == 0 ? 0 : (bytes - 1) / kGrain;
  Lists& l = lists;
  auto* b = static_cast<FreeBlock*>(block);
  b->next = l.free[cls];
  l.free[cls] = b;
  l.idle += (cls + 1) * kGrain;
#endif
}

bool reusesBlocks() {
#ifdef PZ_BLOCKS_FROM_HEAP
  return false;
#else
  return true;
#endif
}

std::size_t idleBytes() {
  const Lists& l = lists;
  return l.idle + l.left;
}

}  // namespace pz::blocks
