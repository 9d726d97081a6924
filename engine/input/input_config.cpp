/*
 * Turns the text of the input configuration into an InputConfig, checking it strictly on the way.
 * InputConfig::parse hands the parsed JSON to readList, which runs readAxis or readButtonConfig on
 * each entry; these pull out single fields through the small read helpers. A helper that meets a
 * bad value throws ConfigFault with the JSON path, which unwinds to parse, so a caller gets either
 * a complete configuration or an error text and no partial result. One set of names is passed
 * through both lists to catch repeats.
 */
#include "engine/input/input_config.h"

#include <array>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace pz {

namespace {

// Indexed by PadAxis value: padAxisFromName casts the position found here straight to the enum, so
// the order must match PadAxis exactly. "rightx" at index 2 gives PadAxis::RightX.
constexpr std::array<std::string_view, kPadAxisCount> kAxisNames = {"leftx",  "lefty",       "rightx",
                                                                    "righty", "lefttrigger", "righttrigger"};
// Same rule as the axis names, with PadButton: inserting or moving an enumerator means changing
// the same position here.
constexpr std::array<std::string_view, kPadButtonCount> kButtonNames = {"a",
                                                                        "b",
                                                                        "x",
                                                                        "y",
                                                                        "back",
                                                                        "guide",
                                                                        "start",
                                                                        "leftstick",
                                                                        "rightstick",
                                                                        "leftshoulder",
                                                                        "rightshoulder",
                                                                        "dpup",
                                                                        "dpdown",
                                                                        "dpleft",
                                                                        "dpright"};

/// A fault at a JSON path; caught by parse() and turned into the error text.
struct ConfigFault : std::runtime_error {
  // The path comes first in the text, as in "/axes/0/speed: expected a number from ...".
  ConfigFault(const std::string& path, const std::string& what) : std::runtime_error(path + ": " + what) {}
};

using nlohmann::json;

// Rejects misspelled settings, which would otherwise quietly fall back to a default. The root
// passes an empty path, so a stray key "axis" there is reported as "/axis", while one inside the
// first axis becomes "/axes/0/...".
void checkKeys(const json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (auto a : allowed) known = known || it.key() == a;
    if (!known) throw ConfigFault(path + "/" + it.key(), "unknown setting");
  }
}

std::string readName(const json& j, const std::string& path) {
  const auto it = j.find("name");
  // The type test must precede get<std::string>(), which throws the library's own exception on a
  // non-string; parse would then report it without this path.
  if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
    throw ConfigFault(path + "/name", "expected a non-empty name");
  return it->get<std::string>();
}

int readController(const json& j, const std::string& path) {
  const auto it = j.find("controller");
  if (it == j.end()) return 1;
  if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > kMaxControllers)
    throw ConfigFault(path + "/controller", "expected 1 to " + std::to_string(kMaxControllers));
  return it->get<int>();
}

// A missing key yields the fallback without a range check. A present value is converted to float
// before it is compared, and both limits are accepted, so 0.99 in the file passes against a hi of
// 0.99f.
float readNumber(const json& j, const std::string& path, const char* key, float fallback, float lo, float hi) {
  const auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number() || it->get<float>() < lo || it->get<float>() > hi)
    throw ConfigFault(path + "/" + key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return it->get<float>();
}

bool readBool(const json& j, const std::string& path, const char* key, bool fallback) {
  const auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) throw ConfigFault(path + "/" + key, "expected true or false");
  return it->get<bool>();
}

// A button has no default: a missing key is a fault just like a wrong type or an unknown name.
PadButton readButton(const json& j, const std::string& path, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) throw ConfigFault(path + "/" + key, "expected a controller button name");
  const auto b = padButtonFromName(it->get<std::string>());
  if (!b) throw ConfigFault(path + "/" + key, "no controller button \"" + it->get<std::string>() + "\"");
  return *b;
}

// Fields left out of the JSON keep the defaults of AxisConfig, which are passed as the fallbacks
// for deadZone and speed.
AxisConfig readAxis(const json& j, const std::string& path) {
  if (!j.is_object()) throw ConfigFault(path, "expected an object");
  checkKeys(j, path, {"name", "controller", "axis", "negative", "positive", "deadZone", "speed", "smooth", "invert"});
  AxisConfig a;
  a.name = readName(j, path);
  a.controller = readController(j, path);
  if (const auto it = j.find("axis"); it != j.end()) {
    if (!it->is_string()) throw ConfigFault(path + "/axis", "expected a controller axis name");
    a.axis = padAxisFromName(it->get<std::string>());
    if (!a.axis) throw ConfigFault(path + "/axis", "no controller axis \"" + it->get<std::string>() + "\"");
    // Even one of the two button keys beside "axis" is a fault. Without "axis" both buttons are
    // required, so a finished AxisConfig has exactly one kind of source.
    if (j.contains("negative") || j.contains("positive"))
      throw ConfigFault(path, "an axis reads either \"axis\" or \"negative\"/\"positive\", not both");
  } else {
    a.negative = readButton(j, path, "negative");
    a.positive = readButton(j, path, "positive");
  }
  // The upper limit stays below 1 so that a fully pushed stick still reads outside the dead zone.
  a.deadZone = readNumber(j, path, "deadZone", a.deadZone, 0, 0.99f);
  a.speed = readNumber(j, path, "speed", a.speed, 0.001f, 1e6f);
  // The default depends on the source, on for an analog axis and off for a button pair, so this
  // has to run after a.axis is settled.
  a.smooth = readBool(j, path, "smooth", a.axis.has_value());
  a.invert = readBool(j, path, "invert", false);
  return a;
}

ButtonConfig readButtonConfig(const json& j, const std::string& path) {
  if (!j.is_object()) throw ConfigFault(path, "expected an object");
  checkKeys(j, path, {"name", "controller", "button"});
  ButtonConfig b;
  b.name = readName(j, path);
  b.controller = readController(j, path);
  b.button = readButton(j, path, "button");
  return b;
}

// Reads one top-level list with the given item reader. A missing key gives an empty list, so "{}"
// parses to a configuration without axes or buttons.
template <class T, class F>
std::vector<T> readList(const json& root, const char* key, F read, std::set<std::string>& names) {
  std::vector<T> out;
  const auto it = root.find(key);
  if (it == root.end()) return out;
  const std::string path = std::string("/") + key;
  if (!it->is_array()) throw ConfigFault(path, "expected a list");
  for (std::size_t i = 0; i < it->size(); ++i) {
    const std::string itemPath = path + "/" + std::to_string(i);
    T item = read((*it)[i], itemPath);
    // The name is copied into the set before item is moved into the list. If the third button
    // reuses an axis name, the fault is at "/buttons/2/name".
    if (!names.insert(item.name).second) throw ConfigFault(itemPath + "/name", "\"" + item.name + "\" is named twice");
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace

// Matches the whole name with case: "leftx" is found, "LeftX" is not.
std::optional<PadAxis> padAxisFromName(std::string_view name) {
  for (std::size_t i = 0; i < kAxisNames.size(); ++i)
    if (kAxisNames[i] == name) return static_cast<PadAxis>(i);
  return std::nullopt;
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
  for (std::size_t i = 0; i < kButtonNames.size(); ++i)
    if (kButtonNames[i] == name) return static_cast<PadButton>(i);
  return std::nullopt;
}

// On success error is left as it was, so callers should test the returned optional and not the
// text.
std::optional<InputConfig> InputConfig::parse(const std::string& text, std::string& error) {
  try {
    const json root = json::parse(text);
    if (!root.is_object()) throw ConfigFault("/", "expected an object with \"axes\" and \"buttons\"");
    checkKeys(root, "", {"axes", "buttons"});
    // Axes and buttons share one name space so a name never means two things.
    std::set<std::string> names;
    InputConfig config;
    // Axes go first, so a name shared by an axis and a button is reported at the button.
    config.axes = readList<AxisConfig>(root, "axes", readAxis, names);
    config.buttons = readList<ButtonConfig>(root, "buttons", readButtonConfig, names);
    return config;
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
  } catch (const ConfigFault& e) {
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace pz
