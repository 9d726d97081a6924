// Every scene builds the object tree its checked-in record says, on every device kind: the same
// objects under the same names and paths, with the same tags, layers, transforms, component kinds
// and field values. Input scripts, content references and the game's lookups name these objects,
// so moving a scene's pieces into templates or variants must not move or change one of them.
//
// Each line of a record is one object after the frame that builds the scene (its components have
// started); its components' fields are hashed, so a changed value shows as a changed line. After an
// intended change, PZ_WRITE_SCENE_TREES=1 rewrites the records from what the scenes build now; set
// PZ_SCENE_TREE_FULL=DIR to have the full field values written there for a diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/audio/sound_clip.h"
#include "tests/support/test_engine.h"

namespace pz::test {
namespace {

std::string number(float v) {
  if (v == 0) v = 0;  // -0 and 0 are the same position
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5g", v);
  return buf;
}

std::string vec(Vec3 v) { return "(" + number(v.x) + "," + number(v.y) + "," + number(v.z) + ")"; }

std::string pathOf(const GameObject& o) {
  std::string path = o.name();
  for (const GameObject* p = o.transform().parent(); p; p = p->transform().parent()) path = p->name() + "/" + path;
  return o.isTemplate() ? "template:" + path : path;
}

/// A component's field values as one line of text; references as the path of what they name.
class FieldText final : public FieldVisitor {
 public:
  std::string out;
  void field(std::string_view n, bool& v) override { put(n, v ? "true" : "false"); }
  void field(std::string_view n, int& v) override { put(n, std::to_string(v)); }
  void field(std::string_view n, float& v) override { put(n, number(v)); }
  void field(std::string_view n, std::string& v) override { put(n, "\"" + v + "\""); }
  void field(std::string_view n, Vec2& v) override { put(n, vec({v.x, v.y, 0})); }
  void field(std::string_view n, Vec3& v) override { put(n, vec(v)); }
  void field(std::string_view n, Color& v) override {
    put(n, "rgba(" + number(v.r) + "," + number(v.g) + "," + number(v.b) + "," + number(v.a) + ")");
  }
  void field(std::string_view n, Color32& v) override {
    put(n, "rgba32(" + std::to_string(v.r) + "," + std::to_string(v.g) + "," + std::to_string(v.b) + "," +
               std::to_string(v.a) + ")");
  }
  void field(std::string_view n, Ref<GameObject>& v) override { put(n, v ? pathOf(*v) : "none"); }
  void field(std::string_view n, ComponentSlot& v) override {
    Component* c = v.get();
    put(n, c ? pathOf(c->gameObject()) + ":" + std::string(c->kindName()) : "none");
  }
  void field(std::string_view n, std::shared_ptr<Sprite>& v) override { put(n, v ? "sprite:" + v->name : "none"); }
  void field(std::string_view n, std::shared_ptr<SoundClip>& v) override { put(n, v ? "sound:" + v->name() : "none"); }
  void field(std::string_view n, Binding& v) override {
    std::string arg;
    std::visit([&](const auto& a) { arg = argText(a); }, v.argument);
    put(n, v.target ? pathOf(v.target->gameObject()) + ":" + std::string(v.target->kindName()) + "." + v.call + "(" +
                          arg + (v.useDynamicArgument ? ",dynamic" : "") + ")"
                    : "none");
  }
  void list(std::string_view n, ListSlot& v) override {
    out += std::string(n) + "=[";
    for (std::size_t i = 0; i < v.size(); ++i) v.visitElement(i, *this);
    out += "] ";
  }
  void beginRecord(std::string_view n) override { out += std::string(n) + "={"; }
  void endRecord() override { out += "} "; }

 private:
  void put(std::string_view n, const std::string& v) { out += std::string(n) + (n.empty() ? "" : "=") + v + " "; }
  static std::string argText(std::monostate) { return ""; }
  static std::string argText(bool b) { return b ? "true" : "false"; }
  static std::string argText(int i) { return std::to_string(i); }
  static std::string argText(float f) { return number(f); }
  static std::string argText(const std::string& s) { return "\"" + s + "\""; }
};

std::string fieldsOf(Component& c) {
  FieldText text;
  Fields f(text);
  c.fields(f);
  return std::string(c.kindName()) + (c.enabled() ? "" : " disabled") + " " + text.out;
}

std::string hashOf(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(h ^ (h >> 32)));
  return buf;
}

/// One line per object, depth first in child order: the record's form, and the full text beside.
void describeTree(GameObject& o, std::ostream& record, std::ostream& full) {
  const Transform& t = o.transform();
  std::string line = pathOf(o) + " | " + o.tag() + " " + std::to_string(o.layer()) +
                     (o.activeSelf() ? "" : " inactive") + " | p" + vec(t.localPosition()) + " r" +
                     vec(t.localEulerAngles()) + " s" + vec(t.localScale()) + " |";
  full << line << "\n";
  for (auto& c : o.components()) {
    const std::string text = fieldsOf(*c);
    line += " " + std::string(c->kindName()) + "#" + hashOf(text);
    full << "    " << text << "\n";
  }
  record << line << "\n";
  for (GameObject* child : t.children()) describeTree(*child, record, full);
}

std::vector<std::string> scenePaths(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".json")
      out.push_back(std::filesystem::relative(e.path(), folder).replace_extension().generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

/// The first line where the two records part, with a few lines of either side.
std::string firstDifference(const std::string& want, const std::string& got) {
  const auto a = lines(want), b = lines(got);
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::string out = "first difference at line " + std::to_string(i + 1) + "\n";
  for (std::size_t k = i; k < i + 3; ++k) {
    if (k < a.size()) out += "  want: " + a[k] + "\n";
    if (k < b.size()) out += "  got:  " + b[k] + "\n";
  }
  return out;
}

struct DeviceCase {
  DeviceType device;
  const char* name;
};

TEST(SceneTree, EverySceneBuildsItsRecordedTree) {
  const std::filesystem::path records = std::filesystem::path(PZ_SOURCE_DIR) / "tests/content/scene_trees";
  const bool write = std::getenv("PZ_WRITE_SCENE_TREES") != nullptr;
  const char* fullDir = std::getenv("PZ_SCENE_TREE_FULL");
  const std::vector<std::string> paths = scenePaths(TestEngine()->content().scenesFolder());
  ASSERT_FALSE(paths.empty());
  for (const DeviceCase device :
       {DeviceCase{DeviceType::Desktop, "desktop"}, DeviceCase{DeviceType::Handheld, "handheld"}}) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(path + " on " + device.name);
      TestEngine t({.device = device.device});
      t.loadScene(path);
      // Scenes alone miss the boot scene's "ValueHolder"; only the loader's own faults count here.
      for (const auto& line : t->log().recent()) EXPECT_EQ(line.find("content: "), std::string::npos) << line;
      std::ostringstream record, full;
      for (GameObject* root : t->scene().roots()) describeTree(*root, record, full);
      const std::filesystem::path file = records / device.name / (path + ".tree");
      if (fullDir) {
        const auto out = std::filesystem::path(fullDir) / device.name / (path + ".txt");
        std::filesystem::create_directories(out.parent_path());
        std::ofstream(out) << full.str();
      }
      if (write) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << record.str();
        continue;
      }
      if (!std::filesystem::exists(file)) {
        ADD_FAILURE() << "no record " << file << " (PZ_WRITE_SCENE_TREES=1 writes it)";
        continue;
      }
      const std::string want = readFile(file);
      EXPECT_EQ(want, record.str()) << firstDifference(want, record.str());
    }
  }
}

}  // namespace
}  // namespace pz::test
