/*
 * Turns JSON text into a PhysicsSettings, all or nothing. load reads the file and passes its text
 * to parse, which has readInto fill a default object key by key. The small readers check each
 * value and throw through fail; parse catches that, hands back the message and returns untouched
 * defaults, and load logs it. An empty error string is what marks success between the two.
 */
#include "engine/physics/physics_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/platform/files.h"
#include "engine/platform/log.h"

namespace pz {

namespace {
using nlohmann::json;

// Said with every error: without the file, layers the game keeps apart touch again.
constexpr const char* kDefaultsNote = "using the defaults: unnamed layers that all collide with each other";

// The path locates the bad value inside the JSON, as in "/ignorePairs/0/1: layer 40 is outside 0
// to 31".
[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error(path + ": " + what);
}

// The range is checked here because setLayersCollide wraps its arguments and would take layer 32
// for layer 0 without complaint.
int layerIndex(const json& v, const std::string& path) {
  if (!v.is_number_integer()) fail(path, "a layer must be an integer from 0 to 31");
  const int layer = v.get<int>();
  if (layer < 0 || layer > 31) fail(path, "layer " + std::to_string(layer) + " is outside 0 to 31");
  return layer;
}

int positiveInt(const json& v, const std::string& path) {
  if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 100) fail(path, "expected an integer from 1 to 100");
  return v.get<int>();
}

bool boolean(const json& v, const std::string& path) {
  if (!v.is_boolean()) fail(path, "expected true or false");
  return v.get<bool>();
}

void readInto(PhysicsSettings& s, const json& root) {
  if (!root.is_object()) fail("/", "expected an object");
  // Keys may come in any order: the two collision lists only clear bits, so neither can undo the
  // other.
  for (auto& [key, value] : root.items()) {
    const std::string path = "/" + key;
    if (key == "gravity") {
      if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        fail(path, "expected [x, y]");
      s.gravity = {value[0].get<float>(), value[1].get<float>()};
    } else if (key == "velocityIterations") {
      s.velocityIterations = positiveInt(value, path);
    } else if (key == "positionIterations") {
      s.positionIterations = positiveInt(value, path);
    } else if (key == "allowSleep") {
      s.allowSleep = boolean(value, path);
    } else if (key == "queriesHitTriggers") {
      s.queriesHitTriggers = boolean(value, path);
    } else if (key == "queriesStartInColliders") {
      s.queriesStartInColliders = boolean(value, path);
    } else if (key == "worldFloor") {
      // The bound is exclusive, so exactly 100000 is refused. Without this key worldFloor stays
      // unset.
      if (!value.is_number() || !(std::abs(value.get<double>()) < 1e5)) fail(path, "expected a height within 100 km");
      s.worldFloor = value.get<float>();
    } else if (key == "layers") {
      // The size limit also keeps the index inside the 32-element layerNames. A shorter list
      // leaves the remaining layers unnamed.
      if (!value.is_array() || value.size() > 32) fail(path, "expected a list of at most 32 names");
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string()) fail(path + "/" + std::to_string(i), "expected a name");
        s.layerNames[i] = value[i].get<std::string>();
      }
    } else if (key == "collideNothing") {
      if (!value.is_array()) fail(path, "expected a list of layers");
      for (std::size_t i = 0; i < value.size(); ++i) {
        const int layer = layerIndex(value[i], path + "/" + std::to_string(i));
        // The loop includes the layer itself, so two shapes on it do not touch each other either.
        for (int other = 0; other < 32; ++other) s.setLayersCollide(layer, other, false);
      }
    } else if (key == "ignorePairs") {
      if (!value.is_array()) fail(path, "expected a list of [layer, layer] pairs");
      for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        if (!value[i].is_array() || value[i].size() != 2) fail(at, "expected [layer, layer]");
        // A pair may name one layer twice: [4, 4] stops shapes on layer 4 from touching each
        // other.
        s.setLayersCollide(layerIndex(value[i][0], at + "/0"), layerIndex(value[i][1], at + "/1"), false);
      }
    } else {
      // A misspelt key rejects the whole file, so it shows up in the log instead of being passed
      // over.
      fail(path, "unknown setting");
    }
  }
}
}  // namespace

// collides has no initializer in the class, so its bits would be indeterminate without this fill.
PhysicsSettings::PhysicsSettings() { collides.fill(kAllLayers); }

void PhysicsSettings::setLayersCollide(int a, int b, bool on) {
  // Wrapping keeps both the array index and the shift in 0 to 31; 33 becomes 1.
  a &= 31;
  b &= 31;
  if (on) {
    // Both rows change together to keep the matrix symmetric: for layers 2 and 5, bit 5 of row 2
    // and bit 2 of row 5.
    collides[a] |= 1u << b;
    collides[b] |= 1u << a;
  } else {
    collides[a] &= ~(1u << b);
    collides[b] &= ~(1u << a);
  }
}

int PhysicsSettings::nameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  // If two layers share a name, the lower index is returned.
  for (int i = 0; i < 32; ++i)
    if (layerNames[i] == name) return i;
  return -1;
}

PhysicsSettings PhysicsSettings::parse(const std::string& text, std::string* error) {
  PhysicsSettings s;
  try {
    readInto(s, json::parse(text));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    // A new object, since s may already hold the settings read before the bad one.
    return PhysicsSettings{};
  }
  // load reuses the string it passed to readWholeFile and takes anything left in it for a parse
  // failure.
  if (error) error->clear();
  return s;
}

PhysicsSettings PhysicsSettings::load(const std::filesystem::path& file, Log& log) {
  std::string error;
  const auto bytes = readWholeFile(file, error, 1u << 20);
  if (!bytes) {
    log.error("physics settings: cannot read " + file.string() + ": " + error + "; " + kDefaultsNote);
    return PhysicsSettings{};
  }
  PhysicsSettings s = parse(std::string(bytes->begin(), bytes->end()), &error);
  if (!error.empty()) log.error("physics settings: " + file.string() + ": " + error + "; " + kDefaultsNote);
  return s;
}

}  // namespace pz
