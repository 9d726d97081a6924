#pragma once
// Content files: JSON scenes (scenes/<path>.json) and templates (templates/<Name>.json) in the data
// folder. A bad file stops loading with one error naming the file and the JSON path.
//
//   { "objects": [ { "name": "ground", "tag": "undestructable", "layer": 0, "active": true,
//                    "transform": { "position": [0, -4], "rotation": 0, "scale": [20, 1] },
//                    "components": [ { "kind": "SpriteRenderer", "sprite": { "sprite": "ground" } } ],
//                    "children": [ ... ] } ] }
//
// A template file holds one object in the same form. Field values: numbers, strings, bools,
// vectors [x, y(, z)], colours [r, g, b(, a)] or "#rrggbb(aa)", lists, and references:
// {"object": "Canvas/Field"} (path from the file's top level), {"template": "PistolBullet"},
// {"sprite": "pistol"}, {"sound": "throw"}, a component {"object": …, "component": "InputField"},
// and bindings {"object": …, "component": …, "call": "buttonRight", "arg": 3}.
//
// An object may instead place a template, a copy of templates/<Name>.json, with overrides:
//
//   { "template": "ToolBar", "name": "ToolBar", "transform": { "position": [0, 4] },
//     "fields": { "Image": { "color": "#ffffff80" } },            // its one component of that kind
//     "at": { "deleteButton": { "active": false, "fields": { … } } },  // objects inside the copy
//     "children": [ { "name": "extra" }, { "name": "label", … } ] }
//
// A child named like one of the template's takes its place; others are added last. Paths written
// in the template start at its own root and resolve within the placed copy; paths written in the
// scene, overrides included, resolve from the scene's top level, into placed copies as into any
// object.
//
// A scene may be a variant of another, written as its differences (the handheld tutorial is the
// desktop one with touch texts):
//
//   { "base": "Worlds/Tutorial",
//     "objects": [ { "name": "Camera", … } ],                    // added, or replacing by name
//     "at": { "Canvas/Hints": { "fields": { "Text": { "text": "" } } } } }  // overrides by path
//
// The base's objects come first; a top-level object named like one of the base's (a placement by
// the name it ends with) takes its place in the order, others are added last; "at" then takes the
// same overrides as a placement's. The base's own paths resolve in the finished scene, so they find
// replacements. A base may have a base. Pieces shared by several scenes but no game scene of their
// own live as bases under scenes/Parts.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pz {

class Component;
class Engine;
class GameObject;
class Scene;
class Sprite;
class SoundClip;

/// One authoring fault: the file and JSON path it was found at, and what is wrong.
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& jsonPath, const std::string& what)
      : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what) {}
};

struct ContentBuilt;

/// A scene file read and checked, its objects made but not yet in any scene: placing it can no
/// longer fail. Discarding it discards the objects.
class PreparedScene {
 public:
  PreparedScene();
  PreparedScene(PreparedScene&&) noexcept;
  PreparedScene& operator=(PreparedScene&&) noexcept;
  ~PreparedScene();
  explicit operator bool() const { return built_ != nullptr; }

 private:
  friend class ContentStore;
  std::unique_ptr<ContentBuilt> built_;
};

class ContentStore {
 public:
  explicit ContentStore(Engine& engine) : engine_(engine) {}
  ~ContentStore();

  /// Builds the scene at path ("Worlds/Menu") into scene; false, with one error line, on a bad file.
  bool buildScene(const std::string& path, Scene& scene);
  /// Reads and checks the scene at path; an empty result, with one error line, on a bad file.
  PreparedScene prepareScene(const std::string& path);
  /// Moves the prepared objects into scene and wakes them; prepared is empty afterwards.
  void placeScene(PreparedScene& prepared, Scene& scene);
  /// The template by name, loaded on first use and kept for the process; null (one error line) when
  /// it is missing or bad.
  GameObject* getTemplate(const std::string& name);
  /// The same without the error line: why says what is wrong with the template, for a file that
  /// refers to it to say in its own one line.
  GameObject* getTemplate(const std::string& name, std::string& why);
  /// Every object of every loaded template, roots and descendants.
  void collectTemplateObjects(std::vector<GameObject*>& out) const;

  /// Loads a file and throws ContentError on the first fault; the objects are discarded. For tests
  /// and the content check.
  void checkFile(const std::filesystem::path& file);

  std::filesystem::path scenesFolder() const;
  std::filesystem::path templatesFolder() const;

  /// How sprite and sound references are resolved; set by the drawing and sound systems. Unset, a
  /// reference loads as none; set, a name it cannot resolve is an authoring fault.
  std::function<std::shared_ptr<Sprite>(const std::string&)> spriteLoader;
  std::function<std::shared_ptr<SoundClip>(const std::string&)> soundLoader;

  /// The fields of a component as JSON, in the same form the loader reads (for diagnostics).
  static nlohmann::json describe(Component& c);

  using Built = ContentBuilt;  ///< one loaded file (internal)

 private:
  std::unique_ptr<Built> loadFile(const std::filesystem::path& file, bool isTemplate);

  Engine& engine_;
  std::map<std::string, std::vector<std::unique_ptr<GameObject>>, std::less<>> templates_;
  std::map<std::string, std::string, std::less<>> failedTemplates_;
};

}  // namespace pz
