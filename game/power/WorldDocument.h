#pragma once
// WorldDocument: the sandbox's world as a document of our own (JSON; imported pictures as PNG in
// base64): every dynamic object by template name with its state, every joint between them, the
// time scale and the random generator. Reading checks the whole document before anything in the
// world is touched, so a refused file leaves the world as it was.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace pz {
class Engine;
struct ExactWorld;
}  // namespace pz

namespace pz::game {

class WorldDocument {
 public:
  /// The version written; files of a later version are refused. 2 added the physics state
  /// between steps (contacts, broad phase, the order of bodies); 3 keeps it in fewer bytes. A
  /// file of 1 or 2 loads without it.
  static constexpr int kVersion = 3;

  /// The world as it stands. sceneObjects are the objects the scene was built with: they are
  /// kept by the scene and written as states of scene objects, not as spawns.
  static nlohmann::json capture(Engine& engine, const std::vector<Ref<GameObject>>& sceneObjects);

  /// Checks a document: a clear reason on failure, the world untouched. Unknown templates alone
  /// do not refuse it; they are named in skipped.
  static std::optional<WorldDocument> read(Engine& engine, const std::string& text, std::string& error);

  /// Replaces the dynamic objects of the world with the document's; owner carries the routine
  /// that puts back what the new copies' starts change. Returns the new roots.
  std::vector<GameObject*> apply(Engine& engine, const std::vector<Ref<GameObject>>& sceneObjects,
                                 Component& owner) const;

  /// Template names of the file that this game does not know (their objects are left out).
  const std::vector<std::string>& skipped() const { return skipped_; }
  float timeScale() const { return timeScale_; }

  /// The objects a capture writes as spawns: live roots with a body or a blast's push, not among
  /// sceneObjects.
  static std::vector<GameObject*> dynamicRoots(Engine& engine, const std::vector<Ref<GameObject>>& sceneObjects);

  /// A part's looks and sleep, put back once the starts of the new copies have run (doll parts
  /// take the shirt colour of the moment on start).
  struct LatePart {
    Ref<GameObject> part;
    std::optional<Color> colour;
    std::shared_ptr<Sprite> picture;
    bool hasPicture = false;
    bool sleeps = false;
  };

 private:
  void applyPart(GameObject& obj, const nlohmann::json& p, std::vector<LatePart>& late) const;
  using Parts = std::unordered_map<std::string, Ref<GameObject>>;  // by path, freed parts too
  Parts spawnObject(Engine& engine, const nlohmann::json& o, std::vector<LatePart>& late) const;
  void makeJoint(Engine& engine, const nlohmann::json& j, const std::vector<Parts>& made) const;
  ExactWorld exactWorld(Engine& engine, const nlohmann::json& physics, const std::vector<Parts>& made) const;
  nlohmann::json doc_;
  std::vector<std::shared_ptr<Sprite>> pictures_;
  std::vector<std::string> skipped_;
  float timeScale_ = 1;
};

/// base64 (RFC 4648, with padding) of bytes, and back; nothing when text is not base64.
std::string toBase64(const std::vector<unsigned char>& bytes);
std::optional<std::vector<unsigned char>> fromBase64(const std::string& text);

}  // namespace pz::game
