// The flat pointer map against a standard map, through runs of puts and removals that crowd keys
// together: a removal that shifted the wrong entries back would cut later keys off from their homes.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/pointer_map.h"

namespace pz::test {
namespace {

TEST(PointerMap, AgreesWithAStandardMapThroughPutsAndRemovals) {
  struct Case {
    const char* what;
    std::size_t keys;  // distinct keys drawn from
    int steps;
    int putShare;  // of 10 steps, how many put
  };
  const Case cases[] = {
      {"a few keys, crowded and emptied again", 12, 4000, 5},
      {"many keys, growing through several sizes", 3000, 20000, 7},
      {"many keys, mostly removed", 3000, 20000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> things(c.keys);  // the keys are their addresses, side by side as objects lie
    PointerMap<const int*, int> map;
    std::unordered_map<const int*, int> expected;
    std::mt19937 random(7);
    for (int step = 0; step < c.steps; ++step) {
      const int* key = &things[random() % c.keys];
      if (static_cast<int>(random() % 10) < c.putShare) {
        const auto [value, put] = map.tryEmplace(key, step);
        const auto [it, inserted] = expected.try_emplace(key, step);
        ASSERT_EQ(put, inserted);
        ASSERT_EQ(*value, it->second) << "a key already there keeps its value";
      } else {
        ASSERT_EQ(map.erase(key), expected.erase(key) == 1);
      }
      ASSERT_EQ(map.size(), expected.size());
      if (step % 97 == 0 || c.keys < 100)
        for (const int& t : things) {
          const int* found = map.find(&t);
          const auto it = expected.find(&t);
          ASSERT_EQ(found != nullptr, it != expected.end()) << "step " << step;
          if (found) ASSERT_EQ(*found, it->second);
        }
    }
  }
  PointerMap<const int*, int> empty;
  int x = 0;
  EXPECT_EQ(empty.find(&x), nullptr);
  EXPECT_FALSE(empty.erase(&x)) << "an empty map has room for nothing yet";
}

}  // namespace
}  // namespace pz::test
