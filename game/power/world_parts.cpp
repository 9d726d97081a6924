/*
 * Names the parts of an object by a path of child names and finds them again, tells which template
 * an object came from, and turns a texture into PNG bytes. partPaths() and findPart() both build
 * their steps with step(), so a path made by the one is found by the other as long as the siblings
 * keep their names and order.
 */
#include "game/power/world_parts.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/render/pictures.h"
#include "game/items/ItemManager.h"

namespace pz::game {

namespace {
constexpr std::string_view kCloneSuffix = "(Clone)";

/// The child's path step: its name, with "#n" for the n-th of several siblings of that name.
std::string step(const GameObject& child) {
  const GameObject* parent = child.transform().parent();
  if (!parent) return child.name();
  int before = 0;
  for (const GameObject* sibling : parent->transform().children()) {
    if (sibling == &child) break;
    // Siblings on their way out do not count, so the numbers hold once they are gone. The first
    // "Arm" has 0 before it and stays "Arm"; the second has 1 and becomes "Arm#2".
    before += !sibling->pendingRemoval() && sibling->name() == child.name();
  }
  return before ? child.name() + "#" + std::to_string(before + 1) : child.name();
}

void collect(GameObject& obj, const std::string& path, std::vector<PartPath>& out) {
  out.push_back({&obj, path});
  for (GameObject* child : obj.transform().children())
    if (!child->pendingRemoval()) collect(*child, path.empty() ? step(*child) : path + "/" + step(*child), out);
}
}  // namespace

std::vector<PartPath> partPaths(GameObject& root) {
  std::vector<PartPath> out;
  collect(root, "", out);
  return out;
}

GameObject* findPart(const GameObject& root, const std::string& path) {
  if (path.empty()) return const_cast<GameObject*>(&root);
  const GameObject* at = &root;
  std::size_t from = 0;
  while (at && from <= path.size()) {
    const std::size_t slash = path.find('/', from);
    // For "a/b" the first round takes "a" and moves from to 2; the second finds no slash, takes
    // "b" and ends.
    const std::string want = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    const GameObject* next = nullptr;
    for (const GameObject* child : at->transform().children())
      if (!child->pendingRemoval() && step(*child) == want) next = child;
    at = next;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return const_cast<GameObject*>(at);
}

bool templateExists(Engine& engine, const std::string& name) {
  // A slash or dot is refused before the name becomes part of a file path, so "../x" is never
  // looked up.
  if (name.empty() || name.find_first_of("/\\.") != std::string::npos) return false;
  std::error_code ec;
  return std::filesystem::exists(engine.content().templatesFolder() / (name + ".json"), ec);
}

std::string templateOf(Engine& engine, const GameObject& obj) {
  // The noted template goes first, then the name without its suffix, then the catalogue, and last
  // the bare name.
  if (!obj.sourceTemplate().empty() && templateExists(engine, obj.sourceTemplate())) return obj.sourceTemplate();
  const std::string& name = obj.name();
  if (name.size() > kCloneSuffix.size() && name.ends_with(kCloneSuffix)) {
    std::string base = name.substr(0, name.size() - kCloneSuffix.size());
    if (templateExists(engine, base)) return base;
  }
  if (const ItemManager* items = engine.scene().findComponent<ItemManager>())
    for (const SCOOBJ& entry : items->Items)
      if (entry.itemName == name && entry.itemTemplate) return entry.itemTemplate->name();
  return templateExists(engine, name) ? name : "";
}

std::vector<unsigned char> pngBytes(Engine& engine, const Texture& texture) {
  // The picture writer works on files: write one beside the worlds and read it back.
  const std::filesystem::path file = engine.persistentDataPath() / "worlds" / ".picture.png";
  // An empty result means failure here, so callers must look for it.
  if (!savePicture(texture, file, engine.log())) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return bytes;
}

}  // namespace pz::game
