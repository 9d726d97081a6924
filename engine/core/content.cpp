/*
 * Turns scene and template JSON files into game objects in two passes. Pass 1 builds objects,
 * transforms and components with default fields, splices in placed templates, base scenes and
 * overrides, and queues components with pointers to their JSON. Pass 2 walks that queue and writes
 * the fields through a visitor, so a reference may name an object that comes later in the file.
 * Queue order matters: an override is queued after the values it replaces. Faults travel as
 * ContentError, which getTemplate records, prepareScene logs and checkFile passes to its caller. A
 * finished scene is adopted and then woken, while templates stay in the store.
 */
#include "engine/core/content.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <deque>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/names.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace pz {

using nlohmann::json;

namespace {

/// One file whose JSON went into a load: the scene (or template) itself, or a template it places.
/// References in a placed template resolve within its placed copy; root is null for the file
/// being loaded, whose references resolve from its top level.
struct Source {
  std::string file;
  // Must stay in place until pass 2 ends, because queued components point into this JSON instead
  // of copying it.
  json doc;
  // A base scene's Source leaves this null as well, so its paths resolve among the top-level
  // objects of the merged scene.
  GameObject* root = nullptr;
  std::string rootName;  // the root's name as the template gives it, which its own paths begin with
};

/// What pass 1 found: the objects of one file, and each component with its JSON for pass 2.
struct PendingComponent {
  Component* component;
  // Points into the doc of ContentBuilt or of one of its placed Sources, so that JSON must not be
  // moved or changed between the passes.
  const json* source;
  std::string jsonPath;
  // The file the JSON was written in, which need not be the one that created the component: an
  // override on a template's component resolves its paths from the placing file.
  const Source* from;
};

// With an empty base, as a template's root has, the result starts with the slash: "/children",
// then "/children/0", "/children/0/name".
std::string keyPath(const std::string& base, std::string_view key) { return base + "/" + std::string(key); }

/// Deepest nesting of children a file may hold. Authored content stays below ten; the loader and
/// every walk over a hierarchy recurse, so a hostile file must not nest thousands deep.
constexpr int kMaxObjectDepth = 64;

/// A number that is whole and fits an int.
bool wholeNumber(const json& j) {
  // Accepts 3 and 3.0, and refuses 3.5 and 3000000000. The range test is what makes the later cast
  // from double to int well defined.
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  return d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

/// Reads JSON values into component fields; any fault throws ContentError.
class LoadVisitor final : public FieldVisitor {
 public:
  using Resolver = std::function<GameObject*(const std::string& path)>;

  // Works on a stack of frames, one for each JSON node being read: load() pushes the component's,
  // list() pushes one per element and beginRecord() one per nested record. A field looks itself up
  // in the top frame and, when its key is missing, keeps the value it had. That is why an override
  // can list just the fields it changes.
  LoadVisitor(const std::string& file, ContentStore& store, Resolver resolveObject)
      : file_(file), store_(store), resolveObject_(std::move(resolveObject)) {}

  // The component's own fields() drives the reading by calling back into field(), list() and the
  // record hooks. "kind" and "enabled" were dealt with in pass 1, so they are excused from the
  // check for keys that no field asked for.
  void load(Component& c, const json& obj, const std::string& path) {
    frames_.push_back({&obj, path, {}, false});
    Fields f(*this);
    c.fields(f);
    checkUnused({"kind", "enabled"});
    frames_.pop_back();
  }

  void field(std::string_view n, bool& v) override {
    if (auto* j = value(n)) {
      expect(j->is_boolean(), n, "expected true or false");
      v = j->get<bool>();
    }
  }
  void field(std::string_view n, int& v) override {
    if (auto* j = value(n)) {
      expect(wholeNumber(*j), n, "expected a whole number");
      v = static_cast<int>(j->get<double>());
    }
  }
  void field(std::string_view n, float& v) override {
    if (auto* j = value(n)) {
      expect(j->is_number(), n, "expected a number");
      v = j->get<float>();
    }
  }
  void field(std::string_view n, std::string& v) override {
    if (auto* j = value(n)) {
      expect(j->is_string(), n, "expected a string");
      v = j->get<std::string>();
    }
  }
  void field(std::string_view n, Vec2& v) override {
    if (auto* j = value(n)) {
      const auto a = numbers(*j, n, 2, 2);
      v = {a[0], a[1]};
    }
  }
  void field(std::string_view n, Vec3& v) override {
    if (auto* j = value(n)) {
      const auto a = numbers(*j, n, 2, 3);
      // A missing z is written as 0, even when the field held another default: [1, 2] gives (1, 2,
      // 0).
      v = {a[0], a[1], a.size() > 2 ? a[2] : 0.0f};
    }
  }
  void field(std::string_view n, Color& v) override {
    if (auto* j = value(n)) v = color(*j, n);
  }
  void field(std::string_view n, Color32& v) override {
    if (auto* j = value(n)) {
      if (j->is_string()) {
        // A string goes through the same hex parser as Color, while a list is read on a scale of 0
        // to 255 with alpha 255 when left out. In a Color field, a list's channels are taken as
        // they are and alpha defaults to 1.
        v = Color32::fromColor(color(*j, n));
        return;
      }
      const auto a = numbers(*j, n, 3, 4);
      // Converting a float outside 0 to 255 to a byte is undefined, so the range is checked first.
      // Fractions are cut off: 127.9 becomes 127.
      for (float f : a) expect(f >= 0 && f <= 255, n, "colour channels of this field are 0 to 255");
      v = {static_cast<std::uint8_t>(a[0]), static_cast<std::uint8_t>(a[1]), static_cast<std::uint8_t>(a[2]),
           static_cast<std::uint8_t>(a.size() > 3 ? a[3] : 255)};
    }
  }
  void field(std::string_view n, Ref<GameObject>& v) override {
    if (auto* j = value(n)) v.reset(objectRef(*j, n, {"object", "template"}));
  }
  void field(std::string_view n, ComponentSlot& v) override {
    const json* j = value(n);
    if (!j) return;
    // An explicit null clears the slot, unlike a missing key, which leaves it alone.
    if (j->is_null()) {
      v.assign(nullptr);
      return;
    }
    GameObject* obj = objectRef(*j, n, {"object", "template", "component"});
    expect(obj != nullptr, n, "expected a reference to a component");
    Component* c = nullptr;
    if (auto kind = j->find("component"); kind != j->end()) {
      expect(kind->is_string(), n, "\"component\" must be a kind name");
      // assign() refuses a component that does not suit the slot's type, so both the kind name and
      // the type must match. The loop runs to the end, and with several matches the last one
      // stays.
      for (auto& comp : obj->components())
        if (comp->kindName() == kind->get<std::string>() && v.assign(comp.get())) c = comp.get();
      expect(c != nullptr, n, "no component " + kind->get<std::string>() + " of the right type on " + obj->name());
    } else {
      // With no kind named, the slot picks the first component on the object that has its type.
      c = v.firstOn(*obj);
      expect(c != nullptr && v.assign(c), n, "no component of the field's type on " + obj->name());
    }
  }
  void field(std::string_view n, std::shared_ptr<Sprite>& v) override {
    if (auto* j = value(n)) v = asset<Sprite>(*j, n, "sprite", store_.spriteLoader);
  }
  void field(std::string_view n, std::shared_ptr<SoundClip>& v) override {
    if (auto* j = value(n)) v = asset<SoundClip>(*j, n, "sound", store_.soundLoader);
  }
  void field(std::string_view n, Binding& v) override {
    const json* j = value(n);
    if (!j) return;
    expect(j->is_object() && j->contains("call") && (*j)["call"].is_string(), n,
           "expected a binding {\"object\", \"component\", \"call\"}");
    // checkUnused looks at the component's keys and not inside a binding, so a misspelt key here
    // has to be caught by hand. "template" is refused too: a binding aims at an object of this
    // load.
    for (auto& [key, _] : j->items())
      expect(key == "object" || key == "component" || key == "call" || key == "arg" || key == "dynamic", n,
             "unknown key \"" + key + "\" in a binding");
    if (auto c = j->find("component"); c != j->end()) expect(c->is_string(), n, "\"component\" must be a kind name");
    if (auto d = j->find("dynamic"); d != j->end()) expect(d->is_boolean(), n, "\"dynamic\" must be true or false");
    GameObject* obj = objectRef(*j, n, {"object", "component", "call", "arg", "dynamic"});
    expect(obj != nullptr, n, "a binding needs an \"object\"");
    v.call = (*j)["call"].get<std::string>();
    const ComponentKind* found = nullptr;
    // Takes the first component that is registered, matches "component" when that is given, and
    // has the named operation. Unregistered kinds have no method table to search and are skipped.
    for (auto& comp : obj->components()) {
      // typeid applied to a reference to a polymorphic object gives the type of the actual object,
      // which is the key the registry is asked for.
      const Component& candidate = *comp;
      const ComponentKind* kind = ComponentRegistry::global().find(typeid(candidate));
      if (!kind) continue;
      if (j->contains("component") && kind->name != (*j)["component"].get<std::string>()) continue;
      if (kind->methods.count(v.call)) {
        v.target.reset(comp.get());
        found = kind;
        break;
      }
    }
    expect(found != nullptr, n, "no component on " + obj->name() + " has an operation \"" + v.call + "\"");
    // Tells which type the operation takes, as the cases below read it: 1 bool, 2 int, 3 float, 4
    // string, and anything else no argument.
    const int argIndex = found->methods.find(v.call)->second.argIndex;
    // Reset to false when the key is missing, whereas v.argument below keeps its earlier value
    // when "arg" is missing.
    v.useDynamicArgument = j->value("dynamic", false);
    if (auto a = j->find("arg"); a != j->end()) {
      switch (argIndex) {
        case 1:
          expect(a->is_boolean(), n, "the operation takes a bool");
          v.argument = a->get<bool>();
          break;
        case 2:
          expect(wholeNumber(*a), n, "the operation takes a whole number");
          v.argument = a->get<int>();
          break;
        case 3:
          expect(a->is_number(), n, "the operation takes a number");
          v.argument = a->get<float>();
          break;
        case 4:
          expect(a->is_string(), n, "the operation takes a string");
          v.argument = a->get<std::string>();
          break;
        default: expect(false, n, "the operation takes no argument");
      }
    }
  }
  void list(std::string_view n, ListSlot& v) override {
    const json* j = value(n);
    if (!j) return;
    expect(j->is_array(), n, "expected a list");
    v.resize(j->size());
    // Taken while the enclosing frame is still on top, since currentPath() reads the top frame.
    // Element 2 of "points" is then reported as ".../points/2".
    const std::string base = currentPath(n);
    for (std::size_t i = 0; i < j->size(); ++i) {
      // The frame stands for the element itself, so the element's visit with an empty name reads
      // this node directly instead of looking for a key.
      frames_.push_back({&(*j)[i], base + "/" + std::to_string(i), {}, true});
      v.visitElement(i, *this);
      frames_.pop_back();
    }
  }
  void beginRecord(std::string_view n) override {
    const json* j = value(n);
    // Stands in for a missing record: its fields find no keys and keep their values, and
    // endRecord() still has a frame to pop. It is static because the frame holds a pointer to it.
    static const json kEmpty = json::object();
    if (j) expect(j->is_object(), n, "expected an object");
    frames_.push_back({j ? j : &kEmpty, currentPath(n), {}, false});
  }
  void endRecord() override {
    // A record has no excused keys, so one that none of its fields read is an error.
    checkUnused({});
    frames_.pop_back();
  }

 private:
  struct Frame {
    const json* node;
    std::string path;
    // Keys that a field has asked for and found. The transparent comparator is there for
    // string_view lookups, and checkUnused() reports the node's other keys.
    std::set<std::string, std::less<>> used;
    bool single;  // a list element: the node is the value itself
  };

  // Returns null for a missing key, which callers take as "leave the field alone"; a JSON null
  // comes back as a node. Finding a key also marks it as used, so each read of a named field must
  // go through here or checkUnused() will call its key unknown.
  const json* value(std::string_view name) {
    Frame& f = frames_.back();
    if (f.single && name.empty()) return f.node;
    if (!f.node->is_object()) return nullptr;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    f.used.emplace(name);
    return &*it;
  }
  std::string currentPath(std::string_view name) const {
    const Frame& f = frames_.back();
    return f.single && name.empty() ? f.path : keyPath(f.path, name);
  }
  // The caller builds the message even when ok holds, so the expression passed as what must be
  // valid to evaluate in both cases. This is why type checks come in calls of their own before a
  // message uses get<std::string>().
  void expect(bool ok, std::string_view name, const std::string& what) const {
    if (!ok) throw ContentError(file_, currentPath(name), what);
  }
  // Makes a misspelt field an error instead of a silent default. The allowed names are those
  // another step reads.
  void checkUnused(std::initializer_list<std::string_view> allowed) const {
    const Frame& f = frames_.back();
    if (!f.node->is_object()) return;
    for (auto& [key, _] : f.node->items()) {
      if (f.used.count(key)) continue;
      bool ok = false;
      for (auto a : allowed) ok |= (a == key);
      if (!ok) throw ContentError(file_, keyPath(f.path, key), "unknown field \"" + key + "\"");
    }
  }
  std::vector<float> numbers(const json& j, std::string_view n, std::size_t minN, std::size_t maxN) const {
    expect(j.is_array() && j.size() >= minN && j.size() <= maxN, n,
           "expected a list of " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) +
               " numbers");
    std::vector<float> out;
    for (auto& e : j) {
      expect(e.is_number(), n, "expected numbers");
      out.push_back(e.get<float>());
    }
    return out;
  }
  Color color(const json& j, std::string_view n) const {
    if (j.is_string()) {
      const std::optional<Color> c = Color::fromHex(j.get<std::string>());
      expect(c.has_value(), n, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      return *c;
    }
    const auto a = numbers(j, n, 3, 4);
    return {a[0], a[1], a[2], a.size() > 3 ? a[3] : 1.0f};
  }
  // Returns null for JSON null alone; other values give an object or throw. Each caller passes the
  // keys it understands, so a reference cannot carry a key that would go unread.
  GameObject* objectRef(const json& j, std::string_view n, std::initializer_list<std::string_view> keys) const {
    if (j.is_null()) return nullptr;
    expect(j.is_object(), n, "expected a reference such as {\"object\": \"Path/To\"} or {\"template\": \"Name\"}");
    for (auto& [key, _] : j.items()) {
      bool ok = false;
      for (auto k : keys) ok |= (k == key);
      expect(ok, n, "unknown key \"" + key + "\" in a reference");
    }
    if (auto o = j.find("object"); o != j.end()) {
      expect(o->is_string(), n, "\"object\" must be a path");
      GameObject* found = resolveObject_(o->get<std::string>());
      expect(found != nullptr, n, "no object \"" + o->get<std::string>() + "\" in this file");
      return found;
    }
    if (auto t = j.find("template"); t != j.end()) {
      expect(t->is_string(), n, "\"template\" must be a name");
      expect(isPlainName(t->get<std::string>()), n, notPlainName(t->get<std::string>()));
      std::string why;
      // May load another template, both passes included, in the middle of this one. The overload
      // with why does not log, so the reason ends up in this file's own error. The result is the
      // store's shared template, not a copy as a placement makes.
      GameObject* found = store_.getTemplate(t->get<std::string>(), why);
      expect(found != nullptr, n, "template \"" + t->get<std::string>() + "\" could not be loaded (" + why + ")");
      return found;
    }
    expect(false, n, "a reference needs \"object\" or \"template\"");
    return nullptr;
  }
  template <class A, class Loader>
  std::shared_ptr<A> asset(const json& j, std::string_view n, const char* key, const Loader& loader) const {
    if (j.is_null()) return nullptr;
    expect(j.is_object() && j.size() == 1 && j.contains(key) && j[key].is_string(), n,
           std::string("expected {\"") + key + "\": \"name\"}");
    expect(isPlainName(j[key].get<std::string>()), n, notPlainName(j[key].get<std::string>()));
    // Without a loader the field becomes null and the name has been checked for form only. With
    // one, a null result means the asset does not exist and is an error.
    if (!loader) return nullptr;
    auto a = loader(j[key].get<std::string>());
    expect(a != nullptr, n, std::string("no ") + key + " \"" + j[key].get<std::string>() + "\"");
    return a;
  }

  std::string file_;
  ContentStore& store_;
  Resolver resolveObject_;
  std::vector<Frame> frames_;
};

// The default z differs by use: [2, 2] is (2, 2, 0) as a position but (2, 2, 1) as a scale, where
// 0 would flatten the object.
Vec3 readVec(const json& j, const std::string& file, const std::string& path, float defaultZ) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) throw ContentError(file, path, "expected [x, y] or [x, y, z]");
  for (auto& e : j)
    if (!e.is_number()) throw ContentError(file, path, "expected numbers");
  return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : defaultZ};
}

}  // namespace

// The state of one load, and the owner of its objects and JSON until they are handed over. It is
// held through a unique_ptr, so passing the load on moves just that pointer and the addresses kept
// in components stay valid.
struct ContentBuilt {
  std::string file;
  std::filesystem::path templates;                   // where placed templates are read from
  std::filesystem::path scenes;                      // where base scenes are read from
  // The order is relied on: a template's root is the front element, and buildRoot() counts on an
  // old root standing before its descendants.
  std::vector<std::unique_ptr<GameObject>> objects;  // every object, parents before children
  std::vector<GameObject*> roots;
  // Read front to back by pass 2, and a component may appear more than once. If a template sets
  // speed 2 and its placement sets speed 5, the template's entry comes first and the component
  // ends with 5.
  std::vector<PendingComponent> components;
  json doc;
  Source self;                       // this file; doc stays empty, the JSON is doc above
  std::deque<Source> placed;         // stable: pending components point into their JSON
  std::vector<std::string> placing;  // templates being placed, outermost first, to stop a cycle
  std::vector<std::string> bases;    // base scenes being built, outermost first, to stop a cycle
};

namespace {

// A part that is not named stays as it is, so a placement that gives just a position keeps the
// template's scale and rotation.
void readTransform(GameObject& obj, const json& t, const std::string& file, const std::string& path) {
  if (!t.is_object()) throw ContentError(file, path, "expected an object");
  for (auto& [key, value] : t.items()) {
    const std::string p = keyPath(path, key);
    if (key == "position") obj.transform().setLocalPosition(readVec(value, file, p, 0));
    else if (key == "scale") obj.transform().setLocalScale(readVec(value, file, p, 1));
    else if (key == "rotation") {
      // A single number turns the object around z; a list gives Euler angles, with z at 0 when
      // only two are written.
      if (value.is_number()) obj.transform().setLocalRotation(Quat::aroundZ(value.get<float>()));
      else obj.transform().setLocalRotation(Quat::euler(readVec(value, file, p, 0)));
    } else throw ContentError(file, p, "unknown transform field \"" + key + "\"");
  }
}

GameObject& buildObject(const json& j, const std::string& path, GameObject* parent, ContentStore::Built& b,
                        const Source& src, int depth);

}  // namespace

// Pass 1: objects, transforms and components, fields still at their defaults.
namespace {
/// The object's name: "GameObject" when the file gives none.
std::string objectName(const json& j, const std::string& file, const std::string& path) {
  const auto name = j.find("name");
  if (name == j.end()) return "GameObject";
  if (!name->is_string()) throw ContentError(file, keyPath(path, "name"), "expected a string");
  return name->get<std::string>();
}

/// The keys an object and a placement share; false for any other key.
bool readObjectKey(GameObject& obj, const std::string& key, const json& value, const std::string& file,
                   const std::string& p) {
  if (key == "name") {
    if (!value.is_string()) throw ContentError(file, p, "expected a string");
    obj.setName(value.get<std::string>());
  } else if (key == "tag") {
    if (!value.is_string()) throw ContentError(file, p, "expected a string");
    obj.setTag(value.get<std::string>());
  } else if (key == "layer") {
    // Takes JSON integers only, so 3.0 is refused here although an int field of a component would
    // accept it.
    if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 31)
      throw ContentError(file, p, "expected a layer from 0 to 31");
    obj.setLayer(value.get<int>());
  } else if (key == "active") {
    if (!value.is_boolean()) throw ContentError(file, p, "expected true or false");
    obj.setActive(value.get<bool>());
  } else if (key == "transform") {
    readTransform(obj, value, file, p);
  } else {
    return false;
  }
  return true;
}

// Runs in pass 1, apart from the fields. Without the key the component keeps its state, so an
// override that leaves it out does not switch a disabled component back on.
void readEnabled(Component& c, const json& cj, const std::string& file, const std::string& cp) {
  if (auto en = cj.find("enabled"); en != cj.end()) {
    if (!en->is_boolean()) throw ContentError(file, cp + "/enabled", "expected true or false");
    c.setEnabled(en->get<bool>());
  }
}

void buildComponents(GameObject& obj, const json& value, const std::string& p, ContentStore::Built& b,
                     const Source& src) {
  if (!value.is_array()) throw ContentError(src.file, p, "expected a list");
  for (std::size_t i = 0; i < value.size(); ++i) {
    const json& cj = value[i];
    const std::string cp = p + "/" + std::to_string(i);
    if (!cj.is_object() || !cj.contains("kind") || !cj["kind"].is_string())
      throw ContentError(src.file, cp, "a component needs a \"kind\"");
    const ComponentKind* kind = ComponentRegistry::global().find(cj["kind"].get<std::string>());
    if (!kind)
      throw ContentError(src.file, cp + "/kind", "unknown component kind \"" + cj["kind"].get<std::string>() + "\"");
    // The kind is created with its defaults and attached at once, so that overrides later in pass
    // 1 can find it on the object by kind name.
    Component& c = obj.attach(kind->create());
    readEnabled(c, cj, src.file, cp);
    b.components.push_back({&c, &cj, cp, &src});
  }
}

// Declared ahead because buildObject() and placeTemplate() call each other.
GameObject& placeTemplate(const json& j, const std::string& path, GameObject* parent, ContentStore::Built& b,
                          const Source& src, int depth);

GameObject& buildObject(const json& j, const std::string& path, GameObject* parent, ContentStore::Built& b,
                        const Source& src, int depth) {
  const std::string& file = src.file;
  if (!j.is_object()) throw ContentError(file, path, "expected an object");
  if (depth > kMaxObjectDepth)
    throw ContentError(file, path, "children nested more than " + std::to_string(kMaxObjectDepth) + " deep");
  // Checked before an object is made, because a placement's root is created from the template's
  // JSON and not from this node.
  if (j.contains("template")) return placeTemplate(j, path, parent, b, src, depth);
  auto owned = std::make_unique<GameObject>(objectName(j, file, path));
  GameObject& obj = *owned;
  // Stored before its children are built, which keeps parents ahead of children in b.objects and
  // gives the object an owner if something below throws.
  b.objects.push_back(std::move(owned));
  if (parent) obj.transform().setParent(parent, false);
  // nlohmann::json keeps keys sorted, so "children" is handled before "components" however the
  // file orders them. Nothing here may depend on the written order of keys.
  for (auto& [key, value] : j.items()) {
    const std::string p = keyPath(path, key);
    if (readObjectKey(obj, key, value, file, p)) continue;
    if (key == "components") {
      buildComponents(obj, value, p, b, src);
    } else if (key == "children") {
      if (!value.is_array()) throw ContentError(file, p, "expected a list");
      for (std::size_t i = 0; i < value.size(); ++i)
        buildObject(value[i], p + "/" + std::to_string(i), &obj, b, src, depth + 1);
    } else {
      throw ContentError(file, p, "unknown object field \"" + key + "\"");
    }
  }
  return obj;
}

// ---- placed templates ----------------------------------------------------------------------

/// Drops obj and everything under it from a load that has not reached pass 2.
void discardSubtree(GameObject& obj, ContentStore::Built& b) {
  std::set<const GameObject*> gone;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    gone.insert(o);
    for (GameObject* c : o->transform().children()) stack.push_back(c);
  }
  // Queue entries go first: the test asks each component for its object, which must still exist.
  // Left in the queue, they would have pass 2 write into destroyed components.
  std::erase_if(b.components, [&](const PendingComponent& pc) { return gone.count(&pc.component->gameObject()); });
  // Takes the subtree out of its parent's child list before the objects are destroyed, so the
  // parent keeps no pointer to them.
  obj.transform().setParent(nullptr, false);
  std::erase_if(b.objects, [&](const std::unique_ptr<GameObject>& o) { return gone.count(o.get()); });
}

/// Extra children go last; one named like an existing child takes that child's place and order.
void overrideChildren(GameObject& obj, const json& list, const std::string& p, ContentStore::Built& b,
                      const Source& src, int depth) {
  if (!list.is_array()) throw ContentError(src.file, p, "expected a list");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& cj = list[i];
    const std::string cp = p + "/" + std::to_string(i);
    if (!cj.is_object()) throw ContentError(src.file, cp, "expected an object");
    const std::string name = objectName(cj, src.file, cp);
    const auto& kids = obj.transform().children();
    const auto old = std::find_if(kids.begin(), kids.end(), [&](GameObject* k) { return k->name() == name; });
    if (old == kids.end()) {
      buildObject(cj, cp, &obj, b, src, depth + 1);
      continue;
    }
    // The siblings after the replaced child move behind the new one, so drawing order holds.
    const std::vector<GameObject*> after(old + 1, kids.end());
    discardSubtree(**old, b);
    buildObject(cj, cp, &obj, b, src, depth + 1);
    // Detaching and attaching again puts each sibling last. Replacing B in A B C D leaves A C D
    // after the discard and A C D B once the new one is built; moving C and then D gives A B C D.
    // The list was copied beforehand because these calls change the child list.
    for (GameObject* s : after) {
      s->transform().setParent(nullptr, false);
      s->transform().setParent(&obj, false);
    }
  }
}

/// {"Kind": {"field": value}}: the fields of the object's one component of each kind named.
void overrideFields(GameObject& obj, const json& kinds, const std::string& p, ContentStore::Built& b,
                    const Source& src) {
  if (!kinds.is_object()) throw ContentError(src.file, p, "expected {\"Kind\": {\"field\": value}}");
  for (auto& [kind, values] : kinds.items()) {
    const std::string kp = keyPath(p, kind);
    if (!values.is_object()) throw ContentError(src.file, kp, "expected an object of fields");
    // load() excuses "kind", so without this check the key would be ignored in silence.
    if (values.contains("kind")) throw ContentError(src.file, kp + "/kind", "the kind is the key above");
    Component* target = nullptr;
    for (auto& c : obj.components()) {
      if (c->kindName() != kind) continue;
      // The kind name is the sole way to address a component here, so two of the same kind on one
      // object are refused rather than guessed between.
      if (target) throw ContentError(src.file, kp, obj.name() + " has more than one " + kind);
      target = c.get();
    }
    if (!target) throw ContentError(src.file, kp, "no component " + kind + " on " + obj.name());
    readEnabled(*target, values, src.file, kp);
    // Queued behind the component's earlier entries, so pass 2 writes these values last. Paths in
    // them resolve from src, the file that holds the override, not from the template.
    b.components.push_back({target, &values, kp, &src});
  }
}

/// The overrides one placed object takes: its own keys, "fields" and "children".
void applyOverrides(GameObject& obj, const json& o, const std::string& path, ContentStore::Built& b, const Source& src,
                    int depth, bool isPlacement) {
  if (!o.is_object()) throw ContentError(src.file, path, "expected an object");
  for (auto& [key, value] : o.items()) {
    const std::string p = keyPath(path, key);
    // Shared keys act at once on the finished object, replacing what the template or base had set.
    if (readObjectKey(obj, key, value, src.file, p)) continue;
    if (key == "fields") overrideFields(obj, value, p, b, src);
    else if (key == "children") overrideChildren(obj, value, p, b, src, depth);
    else if (!isPlacement || (key != "template" && key != "at"))
      throw ContentError(src.file, p, "unknown override \"" + key + "\"");
  }
}

/// "at": {"path/in/copy": {overrides}}: overrides on objects inside the placed copy.
void overrideDescendants(GameObject& root, const json& at, const std::string& p, ContentStore::Built& b,
                         const Source& src, int depth) {
  if (!at.is_object()) throw ContentError(src.file, p, "expected {\"path/in/template\": {overrides}}");
  for (auto& [sub, o] : at.items()) {
    const std::string sp = keyPath(p, sub);
    // The path starts below the copy's root and leaves out the root's name: "Handle", not
    // "Door/Handle".
    GameObject* target = root.transform().find(sub);
    if (!target) throw ContentError(src.file, sp, "no object \"" + sub + "\" in the placed template");
    applyOverrides(*target, o, sp, b, src, depth + 1, false);
  }
}

/// Reads the template file a placement names, once per placement: each copy resolves its own paths.
Source& readPlaced(const std::string& name, const std::string& path, ContentStore::Built& b, const Source& src) {
  if (!isPlainName(name)) throw ContentError(src.file, path, notPlainName(name));
  // The list holds just the chain of templates now being built, so placing one template twice side
  // by side is fine. If A places B and B places A, the chain A, B meets A again and stops.
  if (std::find(b.placing.begin(), b.placing.end(), name) != b.placing.end())
    throw ContentError(src.file, path, "template \"" + name + "\" places itself");
  const auto file = b.templates / (name + ".json");
  std::ifstream in(file);
  if (!in) throw ContentError(src.file, path, "no template \"" + name + "\"");
  // b.placed is a deque, so appending keeps references to earlier Sources valid while nested
  // placements add more.
  Source& placed = b.placed.emplace_back();
  placed.file = file.string();
  placed.doc = json::parse(in, nullptr, false);
  if (placed.doc.is_discarded()) throw ContentError(placed.file, "", "not valid JSON");
  return placed;
}

GameObject& placeTemplate(const json& j, const std::string& path, GameObject* parent, ContentStore::Built& b,
                          const Source& src, int depth) {
  const json& name = j["template"];
  if (!name.is_string()) throw ContentError(src.file, keyPath(path, "template"), "expected a template name");
  // "components" is not among the keys: a placement changes existing components through "fields".
  // The check comes before the template file is opened.
  for (auto& [key, _] : j.items())
    if (key != "template" && key != "at" && key != "fields" && key != "children" && key != "name" && key != "tag" &&
        key != "layer" && key != "active" && key != "transform")
      throw ContentError(src.file, keyPath(path, key), "unknown placement field \"" + key + "\"");
  Source& placed = readPlaced(name.get<std::string>(), keyPath(path, "template"), b, src);
  b.placing.push_back(name.get<std::string>());
  // The copy's root takes the placement's own depth, so nesting adds up across template files
  // towards kMaxObjectDepth.
  GameObject& root = buildObject(placed.doc, "", parent, b, placed, depth);
  // Popped before the overrides are applied. Children a placement adds belong to the placing file,
  // so they may place the same template again without counting as a cycle.
  b.placing.pop_back();
  placed.root = &root;
  // Taken before the placement can rename the root. If "Door" is placed as "LeftDoor", the
  // template's own path "Door/Handle" must still resolve.
  placed.rootName = root.name();
  applyOverrides(root, j, path, b, src, depth, true);
  // Comes after the root's overrides, so a path may name a child that the placement's "children"
  // has just added or replaced.
  if (auto at = j.find("at"); at != j.end()) overrideDescendants(root, *at, keyPath(path, "at"), b, src, depth);
  return root;
}

// Top-level names need not be unique. For "Room/Door" a first "Room" without a "Door" is passed
// over and the next "Room" is tried.
GameObject* resolvePath(const std::vector<GameObject*>& roots, const std::string& path) {
  const auto slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) return r;
    if (GameObject* found = r->transform().find(std::string_view(path).substr(slash + 1))) return found;
  }
  return nullptr;
}

/// A path as the file it was written in means it: a placed template's paths start at its own root.
GameObject* resolveFrom(const Source& from, const ContentStore::Built& b, const std::string& path) {
  // Looks in the merged scene, so a path written in a base finds the object that a variant put in
  // place of the base's own.
  if (!from.root) return resolvePath(b.roots, path);
  const auto slash = path.find('/');
  // A path that leaves the placed copy gives null, which the visitor reports as an error: a
  // template cannot refer to objects of the scene around it.
  if (path.substr(0, slash) != from.rootName) return nullptr;
  if (slash == std::string::npos) return from.root;
  return from.root->transform().find(std::string_view(path).substr(slash + 1));
}

/// Pass 2: every component's fields from its JSON. A value of a type the checks above missed
/// still ends as one content error, never as an exception out of the loader.
void setFields(ContentStore::Built& b, ContentStore& store) {
  const PendingComponent* current = nullptr;
  try {
    for (auto& pc : b.components) {
      current = &pc;
      // A visitor is made per entry because the file for messages and the starting point for paths
      // change with it. The lambda's references to pc and b last as long as the visitor does.
      LoadVisitor loader(pc.from->file, store, [&](const std::string& p) { return resolveFrom(*pc.from, b, p); });
      loader.load(*pc.component, *pc.source, pc.jsonPath);
    }
  } catch (const json::exception& e) {
    // current names the file whose JSON was being read, which may be a placed template or a base.
    throw ContentError(current ? current->from->file : b.file, "", std::string("unexpected value: ") + e.what());
  }
}

void buildRoots(ContentStore::Built& built, bool isTemplate);
}  // namespace

ContentStore::~ContentStore() = default;

std::filesystem::path ContentStore::scenesFolder() const { return engine_.dataPath() / "scenes"; }
std::filesystem::path ContentStore::templatesFolder() const { return engine_.dataPath() / "templates"; }

std::unique_ptr<ContentStore::Built> ContentStore::loadFile(const std::filesystem::path& file, bool isTemplate) {
  auto b = std::make_unique<Built>();
  b->file = file.string();
  b->self.file = b->file;
  b->templates = templatesFolder();
  b->scenes = scenesFolder();
  std::ifstream in(file);
  if (!in) throw ContentError(b->file, "", "cannot open the file");
  // With exceptions switched off, a syntax error yields a discarded value, tested on the next
  // line.
  b->doc = json::parse(in, nullptr, false);
  if (b->doc.is_discarded()) throw ContentError(b->file, "", "not valid JSON");
  try {
    buildRoots(*b, isTemplate);
  } catch (const json::exception& e) {
    throw ContentError(b->file, "", std::string("unexpected value: ") + e.what());
  }
  return b;
}

namespace {
/// Reads the scene file a "base" names.
Source& readBase(const json& name, const std::string& path, ContentStore::Built& b, const Source& src) {
  if (!name.is_string()) throw ContentError(src.file, path, "expected a scene path");
  const std::string base = name.get<std::string>();
  if (!isPlainPath(base)) throw ContentError(src.file, path, "\"" + base + "\" is not a scene path");
  // The scene being loaded is not in the list itself, so a loop is caught one round later. If A is
  // based on B and B on A, loading A records B, then A, and stops at the second B.
  if (std::find(b.bases.begin(), b.bases.end(), base) != b.bases.end())
    throw ContentError(src.file, path, "scene \"" + base + "\" is its own base");
  const auto file = b.scenes / (base + ".json");
  std::ifstream in(file);
  if (!in) throw ContentError(src.file, path, "no scene \"" + base + "\"");
  Source& read = b.placed.emplace_back();
  read.file = file.string();
  read.doc = json::parse(in, nullptr, false);
  if (read.doc.is_discarded()) throw ContentError(read.file, "", "not valid JSON");
  // Not removed again, unlike b.placing: a scene has at most one base, so the bases form a single
  // chain.
  b.bases.push_back(base);
  return read;
}

/// A top-level object of the file. Over a base, one named like a base's top-level object (a
/// placement by the name it ends with) takes its place in the order, as a replaced child does.
void buildRoot(const json& j, const std::string& path, ContentStore::Built& b, const Source& src, bool overBase) {
  // Lets the objects this entry adds, which sit at the end of b.objects, be counted afterwards.
  const std::size_t before = b.objects.size();
  GameObject& obj = buildObject(j, path, nullptr, b, src, 1);
  const auto old =
      !overBase ? b.roots.end()
                : std::find_if(b.roots.begin(), b.roots.end(), [&](GameObject* r) { return r->name() == obj.name(); });
  if (old == b.roots.end()) {
    b.roots.push_back(&obj);
    return;
  }
  const std::size_t built = b.objects.size() - before;
  const auto oldAt = std::find_if(b.objects.begin(), b.objects.end(), [&](auto& o) { return o.get() == *old; });
  // Kept as an index because the discard below invalidates iterators. Everything removed stands at
  // or after this position, so the index still marks the old root's place.
  const auto objectAt = oldAt - b.objects.begin();  // the old root comes before all it holds
  *old = &obj;
  discardSubtree(*oldAt->get(), b);
  // Moves the new objects to where the old root stood. With A B b C and a new B that has one
  // child, built is 2 and objectAt is 1; the discard leaves A C B b, and the rotation gives A B b
  // C.
  std::rotate(b.objects.begin() + objectAt, b.objects.end() - static_cast<std::ptrdiff_t>(built), b.objects.end());
}

/// "at": {"path/from/the/top": {overrides}}: overrides on objects the base built.
void overrideScene(const json& at, const std::string& p, ContentStore::Built& b, const Source& src) {
  if (!at.is_object()) throw ContentError(src.file, p, "expected {\"path/in/scene\": {overrides}}");
  for (auto& [sub, o] : at.items()) {
    const std::string sp = keyPath(p, sub);
    // Unlike "at" in a placement, this path begins with a top-level object's name.
    GameObject* target = resolvePath(b.roots, sub);
    if (!target) throw ContentError(src.file, sp, "no object \"" + sub + "\" in the scene or its base");
    // Gives the target's own nesting depth, counted as buildObject() counts it: "Room/Door/Handle"
    // has two slashes and depth 3.
    const int depth = 1 + static_cast<int>(std::count(sub.begin(), sub.end(), '/'));
    applyOverrides(*target, o, sp, b, src, depth, false);
  }
}

/// A scene file's objects: those of its base first, when it names one, then its own, then its
/// overrides of the base's objects. A variant of a scene (the handheld tutorial) is its
/// differences from the scene it names as base.
void buildSceneObjects(const json& doc, ContentStore::Built& b, const Source& src) {
  if (!doc.is_object()) throw ContentError(src.file, "", "a scene file is an object with \"objects\"");
  for (auto& [key, _] : doc.items())
    if (key != "objects" && key != "base" && key != "at")
      throw ContentError(src.file, "/" + key, "unknown scene field \"" + key + "\"");
  const auto base = doc.find("base");
  if (base != doc.end()) {
    const Source& read = readBase(*base, "/base", b, src);
    // The base is built completely, with its own base and overrides, before this file adds
    // anything, so the file nearest to the loaded scene has the last word.
    buildSceneObjects(read.doc, b, read);
  }
  static const json kNone = json::array();
  const auto found = doc.find("objects");
  const json& objs = found == doc.end() ? kNone : *found;  // a reference: pass 2 points into it
  if (!objs.is_array()) throw ContentError(src.file, "/objects", "expected a list");
  for (std::size_t i = 0; i < objs.size(); ++i)
    buildRoot(objs[i], "/objects/" + std::to_string(i), b, src, base != doc.end());
  if (auto at = doc.find("at"); at != doc.end()) {
    if (base == doc.end())
      throw ContentError(src.file, "/at", "\"at\" overrides a base scene's objects; name one in \"base\"");
    overrideScene(*at, "/at", b, src);
  }
}

/// Pass 1 over a whole file: its top-level objects and everything under them.
void buildRoots(ContentStore::Built& built, bool isTemplate) {
  // A template file is one object and so has exactly one root; a scene file holds a list of them.
  if (isTemplate) built.roots.push_back(&buildObject(built.doc, "", nullptr, built, built.self, 1));
  else buildSceneObjects(built.doc, built, built.self);
}
}  // namespace

GameObject* ContentStore::getTemplate(const std::string& name) {
  // Read before the call, because the call itself records a failure. Asking repeatedly for a
  // broken template is thus logged once.
  const bool failedBefore = failedTemplates_.count(name) > 0;
  std::string why;
  GameObject* found = getTemplate(name, why);
  if (!found && !failedBefore) engine_.log().error("content: " + why);
  return found;
}

GameObject* ContentStore::getTemplate(const std::string& name, std::string& why) {
  // The front object is the root, since parents are stored before their children.
  if (auto it = templates_.find(name); it != templates_.end() && !it->second.empty()) return it->second.front().get();
  // A failure is remembered with its reason and the file is not read again, so correcting it on
  // disk has no effect on a name already recorded here.
  if (auto failed = failedTemplates_.find(name); failed != failedTemplates_.end()) {
    why = failed->second;
    return nullptr;
  }
  if (!isPlainName(name)) {
    why = failedTemplates_[name] = "bad template name: " + notPlainName(name);
    return nullptr;
  }
  const auto file = templatesFolder() / (name + ".json");
  try {
    auto b = loadFile(file, true);
    // Keep the objects now so self and cyclic references find the root during pass 2.
    auto& slot = templates_[name];
    // Moves the objects alone; the JSON and the queue stay in b for pass 2. If A refers to B and B
    // back to A, the inner request for A returns this root although its fields may not be set yet.
    slot = std::move(b->objects);
    slot.front()->templateName_ = name;
    // May load further templates and so insert into templates_ while slot is in use. The container
    // has to keep references to its values valid across inserts.
    setFields(*b, *this);
    return slot.front().get();
  } catch (const ContentError& e) {
    // Drops the half-filled objects of a failed pass 2. When pass 1 failed there is no entry yet
    // and this does nothing.
    templates_.erase(name);
    why = failedTemplates_[name] = e.what();
    return nullptr;
  }
}

// These members are defined here because destroying the unique_ptr to ContentBuilt needs the
// complete type.
PreparedScene::PreparedScene() = default;
PreparedScene::PreparedScene(PreparedScene&&) noexcept = default;
PreparedScene& PreparedScene::operator=(PreparedScene&&) noexcept = default;
PreparedScene::~PreparedScene() = default;

bool ContentStore::buildScene(const std::string& path, Scene& scene) {
  // Both passes finish before the scene is touched, so a faulty file leaves it as it was.
  PreparedScene prepared = prepareScene(path);
  if (!prepared) return false;
  placeScene(prepared, scene);
  return true;
}

PreparedScene ContentStore::prepareScene(const std::string& path) {
  PreparedScene prepared;
  if (!isPlainPath(path)) {
    engine_.log().error("content: bad scene path \"" + path +
                        "\": folders and names only, no \"..\" and no absolute path");
    return prepared;
  }
  const auto file = scenesFolder() / (path + ".json");
  try {
    std::unique_ptr<Built> b = loadFile(file, false);
    setFields(*b, *this);
    // Set after both passes have succeeded; on an error the result stays empty, which is how
    // callers learn of the failure.
    prepared.built_ = std::move(b);
  } catch (const ContentError& e) {
    engine_.log().error(std::string("content: ") + e.what());
  }
  return prepared;
}

void ContentStore::placeScene(PreparedScene& prepared, Scene& scene) {
  if (!prepared) return;
  // Takes the load out of prepared, so it can be placed once. The JSON goes with it at the end of
  // this function, when no field needs it any more.
  std::unique_ptr<Built> b = std::move(prepared.built_);
  // Every object is adopted before the first one is woken, so code that runs on waking finds the
  // whole scene in place.
  for (auto& o : b->objects) scene.adopt(std::move(o));
  for (GameObject* r : b->roots) scene.wake(*r);
}

void ContentStore::checkFile(const std::filesystem::path& file) {
  // The folder decides how the file is read: a file directly inside "templates" is one object, and
  // one anywhere else is taken as a scene.
  const bool isTemplate = file.parent_path().filename() == "templates";
  auto b = loadFile(file, isTemplate);
  // The objects built are thrown away on return, but templates loaded to satisfy references stay
  // in the store.
  setFields(*b, *this);
}

void ContentStore::collectTemplateObjects(std::vector<GameObject*>& out) const {
  for (auto& [_, objs] : templates_)
    for (auto& o : objs) out.push_back(o.get());
}

// ---- diagnostics ---------------------------------------------------------------------------

namespace {
class DescribeVisitor final : public FieldVisitor {
 public:
  // The bottom of the stack, so fields outside a list or record land here.
  json out = json::object();
  // Adds to whichever container is open. Inside a list the name is ignored and the value appended,
  // which is how unnamed elements and records find their place.
  void put(std::string_view n, json v) {
    json& target = *stack_.back();
    if (target.is_array()) target.push_back(std::move(v));
    else target[std::string(n)] = std::move(v);
  }
  void field(std::string_view n, bool& v) override { put(n, v); }
  void field(std::string_view n, int& v) override { put(n, v); }
  void field(std::string_view n, float& v) override { put(n, v); }
  void field(std::string_view n, std::string& v) override { put(n, v); }
  void field(std::string_view n, Vec2& v) override { put(n, json::array({v.x, v.y})); }
  void field(std::string_view n, Vec3& v) override { put(n, json::array({v.x, v.y, v.z})); }
  void field(std::string_view n, Color& v) override { put(n, json::array({v.r, v.g, v.b, v.a})); }
  void field(std::string_view n, Color32& v) override { put(n, json::array({v.r, v.g, v.b, v.a})); }
  void field(std::string_view n, Ref<GameObject>& v) override {
    // Gives the object's bare name and not its path, so the output describes a field but need not
    // resolve if loaded.
    put(n, v ? json{{v->isTemplate() ? "template" : "object", v->name()}} : json(nullptr));
  }
  void field(std::string_view n, ComponentSlot& v) override {
    Component* c = v.get();
    put(n, c ? json{{"object", c->gameObject().name()}, {"component", std::string(c->kindName())}} : json(nullptr));
  }
  void field(std::string_view n, std::shared_ptr<Sprite>& v) override { put(n, v ? json("sprite") : json(nullptr)); }
  void field(std::string_view n, std::shared_ptr<SoundClip>& v) override { put(n, v ? json("sound") : json(nullptr)); }
  void field(std::string_view n, Binding& v) override {
    put(n, v.target ? json{{"object", v.target->gameObject().name()}, {"call", v.call}} : json(nullptr));
  }
  void list(std::string_view n, ListSlot& v) override {
    json arr = json::array();
    // Elements go into the local array; it must be popped before put() so that the finished list
    // lands in the container around it.
    stack_.push_back(&arr);
    for (std::size_t i = 0; i < v.size(); ++i) v.visitElement(i, *this);
    stack_.pop_back();
    put(n, std::move(arr));
  }
  void beginRecord(std::string_view n) override {
    records_.push_back({std::string(n), json::object()});
    stack_.push_back(&records_.back().second);
  }
  void endRecord() override {
    stack_.pop_back();
    // Moved out before pop_back() destroys the entry, and stored after the stack has gone back to
    // the enclosing container.
    auto [name, value] = std::move(records_.back());
    records_.pop_back();
    put(name, std::move(value));
  }
  DescribeVisitor() { stack_.push_back(&out); }

 private:
  std::vector<json*> stack_;
  // Open records, outermost first. A deque keeps their addresses fixed while nested ones are
  // added, which stack_ needs because it points at them.
  std::deque<std::pair<std::string, json>> records_;
};
}  // namespace

// Runs the same fields() walk as loading, with a visitor that reads the values instead of setting
// them. Sprites and sounds appear just as the words "sprite" and "sound", or null.
json ContentStore::describe(Component& c) {
  DescribeVisitor v;
  Fields f(v);
  c.fields(f);
  v.out["kind"] = std::string(c.kindName());
  return v.out;
}

}  // namespace pz
