#include "engine/core/object_index.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace pz {

void ObjectIndex::add(GameObject& obj, const std::string& key) {
  auto it = buckets_.find(std::string_view(key));
  if (it == buckets_.end()) it = buckets_.emplace(key, Bucket{}).first;
  Bucket& b = it->second;
  auto& e = b.entries;
  // Nearly always the newest object (a new one, or a fresh copy taking its name): it goes last.
  if (e.empty() || obj.creationIndex() > b.newest) {
    b.newest = obj.creationIndex();
    obj.*slot_ = static_cast<std::uint32_t>(e.size());
    e.push_back(&obj);
    return;
  }
  // A renamed older object finds its place by age.
  if (b.holes) compact(b);
  const auto at = std::upper_bound(e.begin(), e.end(), obj.creationIndex(),
                                   [](std::size_t age, const GameObject* o) { return age < o->creationIndex(); });
  const auto from = static_cast<std::size_t>(at - e.begin());
  e.insert(at, &obj);
  for (std::size_t i = from; i < e.size(); ++i) e[i]->*slot_ = static_cast<std::uint32_t>(i);
}

void ObjectIndex::remove(GameObject& obj, const std::string& key) {
  const auto it = buckets_.find(std::string_view(key));
  if (it == buckets_.end()) return;
  Bucket& b = it->second;
  const std::uint32_t slot = obj.*slot_;
  if (slot >= b.entries.size() || b.entries[slot] != &obj) return;
  b.entries[slot] = nullptr;
  obj.*slot_ = ~0u;
  if (++b.holes == b.entries.size()) {
    buckets_.erase(it);
    return;
  }
  // Holes are swept once they make up half the bucket: each removal pays a constant share.
  if (2 * b.holes > b.entries.size()) compact(b);
}

GameObject* ObjectIndex::firstActive(std::string_view key) const {
  return findFirst(key, [](const GameObject& o) { return o.activeInHierarchy(); });
}

void ObjectIndex::compact(Bucket& b) {
  std::erase(b.entries, nullptr);
  for (std::size_t i = 0; i < b.entries.size(); ++i) b.entries[i]->*slot_ = static_cast<std::uint32_t>(i);
  b.holes = 0;
}

}  // namespace pz
