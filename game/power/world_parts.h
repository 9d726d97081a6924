#pragma once
// Helpers of the world file: the parts of an object by path, the template an object was made
// from, and pictures as PNG bytes.

#include <string>
#include <vector>

namespace pz {
class Engine;
class GameObject;
class Texture;
}  // namespace pz

namespace pz::game {

struct PartPath {
  GameObject* obj;
  std::string path;  ///< "" for the root, "upperArmL/lowerArmL" below it; "name#2" for a second namesake
};

/// Every part of root still staying (not on its way out), depth first, root first.
std::vector<PartPath> partPaths(GameObject& root);
/// The part at path below root, or null.
GameObject* findPart(const GameObject& root, const std::string& path);
/// The name of the template obj was spawned from ("Crate" for "Crate(Clone)", the catalogue's
/// template for a catalogue name), or "" when it is none this game knows.
std::string templateOf(Engine& engine, const GameObject& obj);
/// Whether a template of that name exists, without loading it.
bool templateExists(Engine& engine, const std::string& name);
/// The texture as PNG bytes; empty, with an error line, when it cannot be written.
std::vector<unsigned char> pngBytes(Engine& engine, const Texture& texture);

}  // namespace pz::game
