/*
 * Holds integer settings in a map and mirrors them to a JSON object on disk. The file is read
 * once, at construction; lookups then use the map alone, and saving rewrites the whole file from
 * it, so outside edits made meanwhile are not seen and get overwritten.
 */
#include "engine/platform/preferences.h"

#include <nlohmann/json.hpp>

#include "engine/platform/files.h"
#include "engine/platform/log.h"

namespace pz {

// The log is held by reference and must outlive this object.
Preferences::Preferences(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) { load(); }

void Preferences::load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::string why;
  auto bytes = readWholeFile(file_, why, 1u << 20);
  if (!bytes) {
    log_.error("preferences: " + why);
    return;
  }
  // With exceptions turned off, malformed text gives a discarded value to test instead of a throw.
  const auto doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log_.error("preferences: " + file_.string() + " is not a preference file; starting with none");
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_number_integer()) {
      const auto v = value.get<long long>();
      // An out-of-range number such as 3000000000 is skipped, not clamped, so getInt() gives its
      // fallback for that key.
      if (v >= INT32_MIN && v <= INT32_MAX) values_[key] = static_cast<int>(v);
    }
  }
}

int Preferences::getInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::setInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  save();
}

void Preferences::deleteKey(std::string_view key) {
  // Deleting an absent key does not touch the file.
  if (const auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    save();
  }
}

void Preferences::save() {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [k, v] : values_) doc[k] = v;
  const std::string text = doc.dump(2) + "\n";
  std::string why;
  if (!writeFileAtomic(file_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, why))
    log_.error("preferences: " + why);
}

}  // namespace pz
