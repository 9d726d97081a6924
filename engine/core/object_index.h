#pragma once
// ObjectIndex: scene objects by a string key (their name or their tag). Each bucket lists its
// objects oldest first, so the first active entry is the one a lookup returns. Every object keeps
// its place in its bucket, so taking it out costs the same however many objects share the key.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pz {

class GameObject;

class ObjectIndex {
 public:
  /// slot is the member of GameObject that holds the object's place in this index.
  explicit ObjectIndex(std::uint32_t GameObject::*slot) : slot_(slot) {}

  void add(GameObject& obj, const std::string& key);
  void remove(GameObject& obj, const std::string& key);
  /// The oldest active object under key, or null.
  GameObject* firstActive(std::string_view key) const;
  /// The oldest object under key for which pred holds, or null.
  template <class F>
  GameObject* findFirst(std::string_view key, F&& pred) const;

 private:
  struct Bucket {
    std::vector<GameObject*> entries;  // oldest first; removed entries are null until compacted
    std::size_t holes = 0;
    std::size_t newest = 0;  // the highest creation index ever added
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void compact(Bucket& b);

  std::uint32_t GameObject::*slot_;
  std::unordered_map<std::string, Bucket, Hash, std::equal_to<>> buckets_;
};

template <class F>
GameObject* ObjectIndex::findFirst(std::string_view key, F&& pred) const {
  const auto it = buckets_.find(key);
  if (it == buckets_.end()) return nullptr;
  for (GameObject* o : it->second.entries)
    if (o && pred(*o)) return o;
  return nullptr;
}

}  // namespace pz
