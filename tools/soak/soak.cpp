#include "soak.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pz::soak {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Collector passes over components of other kinds, so a new clickable kind has to be added here
// before the script can reach it.
bool isWidgetKind(const std::string& kind) {
  return kind == "Button" || kind == "Toggle" || kind == "Slider" || kind == "InputField";
}

/// The operations a button's clicks call.
std::vector<std::string> callsOf(const json& component) {
  std::vector<std::string> calls;
  if (!component.contains("onClick") || !component["onClick"].is_array()) return calls;
  for (const json& b : component["onClick"])
    if (b.is_object() && b.contains("call") && b["call"].is_string()) calls.push_back(b["call"]);
  return calls;
}

// One matching call is enough. "Menu" may stand anywhere in the name, while "Leave" must be the
// whole name.
bool leadsToMenu(const std::vector<std::string>& calls) {
  return std::any_of(calls.begin(), calls.end(),
                     [](const std::string& c) { return c.find("Menu") != std::string::npos || c == "Leave"; });
}

// Quitting would end the soak early; the rest of the game is fair game.
bool quits(const std::vector<std::string>& calls) {
  return std::find(calls.begin(), calls.end(), "Exit") != calls.end();
}

std::optional<json> readJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // The false turns exceptions off: malformed JSON comes back as a discarded value, so it is
  // treated like a file that cannot be opened.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

/// Scenes and templates as the game builds them, as far as the plan needs: placed templates and
/// base scenes are written out with their overrides, so a widget inside a placed copy is found
/// under the path the game gives it. Anything malformed is left as it is.
class Expander {
 public:
  explicit Expander(fs::path content) : content_(std::move(content)) {}

  /// The top-level objects of a scene file, its base's first.
  json sceneObjects(const json& doc, int depth = 0) {
    json roots = json::array();
    if (!doc.is_object() || depth > kMaxDepth) return roots;
    if (auto base = doc.find("base"); base != doc.end() && base->is_string())
      if (auto b = readJson(content_ / "scenes" / (base->get<std::string>() + ".json")))
        roots = sceneObjects(*b, depth + 1);
    if (auto objs = doc.find("objects"); objs != doc.end() && objs->is_array())
      for (const json& o : *objs) addOrReplace(roots, object(o, depth));
    if (auto at = doc.find("at"); at != doc.end() && at->is_object())
      for (auto& [path, o] : at->items()) {
        const auto slash = path.find('/');
        for (json& r : roots)
          if (r.is_object() && r.value("name", "") == path.substr(0, slash)) {
            if (json* target = slash == std::string::npos ? &r : find(r, path.substr(slash + 1)))
              apply(*target, o, depth);
            break;
          }
      }
    return roots;
  }

  /// True for a template that some scene or template placed as a piece of itself.
  bool placed(const std::string& name) const { return placed_.count(name) > 0; }

  /// One object with every placement in it written out.
  json object(const json& o, int depth = 0) {
    if (!o.is_object() || depth > kMaxDepth) return o;
    json out;
    if (auto t = o.find("template"); t != o.end() && t->is_string()) {
      auto placed = readJson(content_ / "templates" / (t->get<std::string>() + ".json"));
      if (!placed) return o;
      placed_.insert(t->get<std::string>());
      out = object(*placed, depth + 1);
      apply(out, o, depth);
      if (auto at = o.find("at"); at != o.end() && at->is_object())
        for (auto& [path, sub] : at->items())
          if (json* target = find(out, path)) apply(*target, sub, depth);
      return out;
    }
    out = o;
    if (auto kids = out.find("children"); kids != out.end() && kids->is_array())
      for (json& c : *kids) c = object(c, depth + 1);
    return out;
  }

 private:
  static constexpr int kMaxDepth = 64;

  /// A placement's or an "at" entry's own keys, fields by kind and added or replacing children.
  void apply(json& target, const json& o, int depth) {
    if (!target.is_object() || !o.is_object()) return;
    for (auto& [key, value] : o.items()) {
      if (key == "name" || key == "tag" || key == "layer" || key == "active" || key == "transform") target[key] = value;
      else if (key == "fields" && value.is_object() && target.contains("components") && target["components"].is_array())
        for (auto& [kind, values] : value.items())
          for (json& c : target["components"])
            if (c.is_object() && c.value("kind", "") == kind && values.is_object()) c.update(values);
      if (key == "children" && value.is_array()) {
        if (!target.contains("children") || !target["children"].is_array()) target["children"] = json::array();
        for (const json& c : value) addOrReplace(target["children"], object(c, depth + 1));
      }
    }
  }
  static void addOrReplace(json& list, json o) {
    if (o.is_object() && o.contains("name"))
      for (json& existing : list)
        if (existing.is_object() && existing.value("name", "") == o["name"]) {
          existing = std::move(o);
          return;
        }
    list.push_back(std::move(o));
  }
  /// A descendant by its path of names, as the game's paths go.
  static json* find(json& o, const std::string& path) {
    json* at = &o;
    std::size_t from = 0;
    while (from <= path.size()) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, slash - from);
      json* next = nullptr;
      if (at->is_object() && at->contains("children") && (*at)["children"].is_array())
        for (json& c : (*at)["children"])
          if (c.is_object() && c.value("name", "") == name) {
            next = &c;
            break;
          }
      if (!next) return nullptr;
      at = next;
      from = slash + 1;
    }
    return at;
  }

  fs::path content_;
  std::set<std::string> placed_;
};

struct Collector {
  Plan& plan;
  bool menu;

  void walk(const json& obj, const std::string& parent) {
    if (!obj.is_object() || !obj.contains("name") || !obj["name"].is_string()) return;
    const std::string path =
        parent.empty() ? obj["name"].get<std::string>() : parent + "/" + obj["name"].get<std::string>();
    if (obj.contains("components") && obj["components"].is_array())
      for (const json& c : obj["components"]) {
        if (!c.is_object() || !c.contains("kind") || !c["kind"].is_string() || !isWidgetKind(c["kind"])) continue;
        const auto calls = callsOf(c);
        if (quits(calls)) continue;
        if (menu && c["kind"] == "Button") plan.menuButtons.push_back(path);
        else if (leadsToMenu(calls)) plan.wayBack.push_back(path);
        else plan.widgets.push_back(path);
      }
    if (obj.contains("children") && obj["children"].is_array())
      for (const json& child : obj["children"]) walk(child, path);
  }
};

// std::unique drops only neighbouring equals, hence the sort first. Scenes can share a path, and
// one entry each keeps the odds of a click independent of how many scenes have it.
void unique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

std::optional<Plan> readPlan(const fs::path& content, std::string& error) {
  Plan plan;
  const fs::path worlds = content / "scenes" / "Worlds";
  const auto menu = readJson(worlds / "Menu.json");
  if (!menu || !menu->is_object()) {
    error = "cannot read the menu scene " + (worlds / "Menu.json").string();
    return std::nullopt;
  }
  Expander expand(content);
  for (const json& o : expand.sceneObjects(*menu)) Collector{plan, true}.walk(o, "");
  // Scenes first: the templates they place are walked where they are placed, not on their own.
  for (const fs::path& dir : {worlds, content / "templates"}) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".json" && e.path().filename() != "Menu.json") files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same plan on every machine
    for (const fs::path& f : files) {
      const auto doc = readJson(f);
      if (!doc) continue;
      if (dir == worlds)
        for (const json& o : expand.sceneObjects(*doc)) Collector{plan, false}.walk(o, "");
      else if (!expand.placed(f.stem().string()))
        Collector{plan, false}.walk(expand.object(*doc), "");  // a template is one object
    }
  }
  unique(plan.wayBack);
  unique(plan.widgets);
  if (plan.menuButtons.empty()) {
    error = "the menu scene has no buttons to open scenes with";
    return std::nullopt;
  }
  return plan;
}

namespace {

// The keys the game reads, the editing keys of its fields, and the time and tool keys.
const std::vector<std::string> kKeys = {"Q",         "R",        "T",         "E",     "S",        "W",
                                        "Z",         "Y",        "F",         "Space", "RightAlt", "Tab",
                                        "Return",    "Up",       "Down",      "Left",  "Right",    "Backspace",
                                        "LeftShift", "LeftCtrl", "RightCtrl", "1",     "2",        "3"};
const std::vector<std::string> kWords = {"doll", "crate",  "grenade",      "help",     "gravity",    "nuke",
                                         "a",    "Pistol", "powerandmass", "é ü 漢字", "\"quoted\"", "-1e39"};
const char* const kButtons[] = {"left", "right", "middle"};

class Writer {
 public:
  Writer(std::uint64_t seed) : random_(seed) {}
  std::mt19937_64& random() { return random_; }
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[below(static_cast<int>(v.size()))];
  }

  // Frames may arrive out of order, as a release is written together with its press but for a
  // later frame. The multimap sorts them and keeps insertion order within a frame, so a press
  // stays ahead of a release on the same frame.
  void line(long long frame, const std::string& text) { lines_.emplace(frame, text); }
  std::string text() const {
    std::string out;
    for (const auto& [frame, l] : lines_) out += std::to_string(frame) + " " + l + "\n";
    return out;
  }

 private:
  std::mt19937_64 random_;
  std::multimap<long long, std::string> lines_;  // by frame, in the order written within one
};

// Escapes quotes and backslashes only; other bytes pass unchanged, so UTF-8 text stays whole.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string randomText(Writer& w) {
  if (w.chance(0.2)) {
    std::string s;
    // Usually 1 to 20 letters, but one time in ten the range is 1 to 400.
    const int n = 1 + w.below(w.chance(0.1) ? 400 : 20);
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + w.below(26));
    return s;
  }
  return w.pick(kWords);
}

// The chances are drawn independently, so one frame may get several lines or none. A chance of
// 0.08 means about 480 mouse moves in 6000 frames.
void randomFrame(Writer& w, const Plan& plan, long long f, long long end) {
  if (w.chance(0.08)) w.line(f, "mouse move " + std::to_string(w.below(1280)) + " " + std::to_string(w.below(720)));
  if (w.chance(0.03)) {
    char text[64];
    std::snprintf(text, sizeof text, "mouse world %.2f %.2f", w.between(-9, 9), w.between(-5, 5));
    w.line(f, text);
  }
  if (w.chance(0.02)) {
    const std::string b = kButtons[w.below(3)];
    w.line(f, "mouse down " + b);
    // Clamping to end keeps a button from staying down into the next phase: pressed at 5990 with a
    // draw of 30, it would be released at 6021 but is released at 6000.
    w.line(std::min(end, f + 1 + w.below(40)), "mouse up " + b);
  }
  if (w.chance(0.002)) w.line(f, "mouse wheel 0 " + std::to_string(w.below(5) - 2));
  if (w.chance(0.02)) {
    const std::string k = w.pick(kKeys);
    w.line(f, "key down " + k);
    w.line(std::min(end, f + 1 + w.below(30)), "key up " + k);
  }
  if (w.chance(0.006) && !plan.widgets.empty()) w.line(f, "click " + w.pick(plan.widgets));
  // Escape leaves some scenes for the menu: rare, so each phase mostly stays in its scene.
  if (w.chance(0.0003)) {
    w.line(f, "key down Escape");
    w.line(std::min(end, f + 2), "key up Escape");
  }
  if (w.chance(0.003)) w.line(f, "text " + quoted(randomText(w)));
}

}  // namespace

std::string makeScript(const Plan& plan, std::uint64_t seed, long long frames, long long phaseFrames) {
  Writer w(seed);
  std::string header = "# soak seed " + std::to_string(seed) + " frames " + std::to_string(frames) + " phase " +
                       std::to_string(phaseFrames) + "\n";
  if (plan.widgets.empty() && plan.wayBack.empty()) return header;
  long long phase = 0;
  // Frames count from 1 and the last phase may be short: 15000 frames in phases of 6000 give
  // 1-6000, 6001-12000 and 12001-15000. phaseFrames must be positive or start would never advance.
  for (long long start = 1; start <= frames; start += phaseFrames, ++phase) {
    const long long end = std::min(frames, start + phaseFrames - 1);
    // Back to the menu from wherever the last phase ended, then into the next of its scenes.
    long long f = start;
    // The scene the last phase ended in is not known, so every way back is tried. With three of
    // them and start 1, the clicks fall on 1, 3 and 5, Escape on 7, the menu click on 27, and
    // random input begins at 47.
    for (const std::string& back : plan.wayBack) {
      w.line(f, "click " + back);
      f += 2;
    }
    w.line(f, "key down Escape");
    w.line(f + 1, "key up Escape");
    f += 20;
    w.line(f, "click " + plan.menuButtons[phase % plan.menuButtons.size()]);
    for (f += 20; f <= end; ++f) randomFrame(w, plan, f, end);
  }
  return header + w.text();
}

// ---- judging ------------------------------------------------------------------------------------

namespace {

struct Window {
  long long first, last;
  double mean, max;
  long long rss, objects;
  std::size_t line;  // index of its log line
};

/// The stats lines of a log, in order.
std::vector<Window> readWindows(const std::vector<std::string>& logLines) {
  static const std::regex stats(
      R"(frame stats: frames (\d+)-(\d+) mean ([0-9.]+) ms max ([0-9.]+) ms rss (\d+) kB(?: objects (\d+))?)");
  std::vector<Window> windows;
  for (std::size_t i = 0; i < logLines.size(); ++i) {
    std::smatch m;
    if (!std::regex_search(logLines[i], m, stats)) continue;
    windows.push_back({std::stoll(m[1]), std::stoll(m[2]), std::stod(m[3]), std::stod(m[4]), std::stoll(m[5]),
                       m[6].matched ? std::stoll(m[6]) : 0, i});
  }
  return windows;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// How far a stretch may fall behind the run's median before it counts as a freeze.
constexpr double kSlowFactor = 10;
// A busy sandbox on a loaded machine runs at 20 to 60 frames a second; a stretch below 20 is the
// crawl a poisoned world falls into (3 to 5 frames a second).
constexpr double kSlowFloorMs = 1000.0 / 20;
// How much the resident memory's floor may rise from the middle of the run to its end.
constexpr double kGrowthFactor = 1.25;
// Growth must pass this and the factor above, so a rise from 40 MB to 60 MB is not reported
// although it is half as much again.
constexpr long long kGrowthFloorKb = 64 * 1024;

void judgeSpeed(const std::vector<Window>& windows, std::vector<Finding>& out) {
  std::vector<double> means;
  for (const Window& w : windows) means.push_back(w.mean);
  const double m = median(means);
  for (const Window& w : windows) {
    // With a median of 1 ms the limit is the floor, 50 ms; with a median of 8 ms it is 80 ms.
    if (w.mean <= std::max(kSlowFactor * m, kSlowFloorMs)) continue;
    char text[200];
    std::snprintf(text, sizeof text, "frames %lld-%lld took %.1f ms a frame, %.0f times the run's median of %.2f ms",
                  w.first, w.last, w.mean, m > 0 ? w.mean / m : 0.0, m);
    out.push_back({text});
    return;  // the first stretch is the one to replay
  }
}

void judgeMemory(const std::vector<Window>& windows, std::vector<Finding>& out) {
  if (windows.size() < 9) return;
  const std::size_t third = windows.size() / 3;
  auto floorOf = [&](std::size_t from, std::size_t to) {
    long long low = windows[from].rss;
    for (std::size_t i = from; i < to; ++i) low = std::min(low, windows[i].rss);
    return low;
  };
  const long long middle = floorOf(third, 2 * third), last = floorOf(2 * third, windows.size());
  if (last > middle * kGrowthFactor && last - middle > kGrowthFloorKb)
    out.push_back({"memory keeps growing: its floor rose from " + std::to_string(middle / 1024) +
                   " MB in the middle third to " + std::to_string(last / 1024) + " MB in the last"});
}

}  // namespace

std::vector<Finding> judge(const std::vector<std::string>& logLines) {
  std::vector<Finding> out;
  // A number printed as nan or inf, or the game saying it met one.
  static const std::regex nonFinite(R"((^|[^A-Za-z_])[-+]?(nan|inf|infinity)([^A-Za-z_]|$)|not finite|non-finite)",
                                    std::regex::icase);
  const std::vector<Window> windows = readWindows(logLines);
  bool quitPath = false;
  int reported = 0;
  std::size_t nextStats = 0;  // the windows come in line order
  for (std::size_t i = 0; i < logLines.size(); ++i) {
    const std::string& l = logLines[i];
    if (nextStats < windows.size() && windows[nextStats].line == i) {
      ++nextStats;
      continue;
    }
    if (l.find("world hash: ") != std::string::npos) quitPath = true;
    // Script lines quote what they could not play; only the game's own numbers count.
    if (l.find("script line ") != std::string::npos) continue;
    if (std::regex_search(l, nonFinite) && reported++ < 5)
      out.push_back({"non-finite value at log line " + std::to_string(i + 1) + ": " + l});
  }
  judgeSpeed(windows, out);
  judgeMemory(windows, out);
  if (windows.empty()) out.push_back({"no frame stats in the log (was the game run with --stats?)"});
  if (!quitPath) out.push_back({"the run never reached its quit path (no world hash line)"});
  return out;
}

std::optional<Summary> summarize(const std::vector<std::string>& logLines) {
  const std::vector<Window> windows = readWindows(logLines);
  if (windows.empty()) return std::nullopt;
  Summary s;
  std::vector<double> means;
  for (const Window& w : windows) {
    means.push_back(w.mean);
    if (w.mean > s.worstStretchMs) {
      s.worstStretchMs = w.mean;
      s.worstFirst = w.first;
      s.worstLast = w.last;
    }
    s.worstFrameMs = std::max(s.worstFrameMs, w.max);
    s.peakRssKb = std::max(s.peakRssKb, w.rss);
    s.peakObjects = std::max(s.peakObjects, w.objects);
  }
  s.frames = windows.back().last;
  s.medianMs = median(means);
  s.startRssKb = windows.front().rss;
  s.endRssKb = windows.back().rss;
  return s;
}

std::string describe(const Summary& s) {
  char text[400];
  std::snprintf(text, sizeof text,
                "%lld frames: median %.3f ms a frame; worst stretch %.2f ms a frame (frames %lld-%lld); worst "
                "frame %.1f ms; memory %lld MB at start, %lld MB at end, %lld MB at most; up to %lld objects",
                s.frames, s.medianMs, s.worstStretchMs, s.worstFirst, s.worstLast, s.worstFrameMs, s.startRssKb / 1024,
                s.endRssKb / 1024, s.peakRssKb / 1024, s.peakObjects);
  return text;
}

}  // namespace pz::soak
