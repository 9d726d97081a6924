/*
 * Keeps two files, the achievement flags and the editor's level, and turns the flags into an NRBF
 * stream and back; lemData does the same for the level. Saving encodes the whole record in memory
 * first, then replaces the file in one atomic write. Loading checks that the file exists, reads a
 * bounded part of it and decodes that. Failures are logged and come back as false or an empty
 * optional. An empty error string after a failed decode means the stream was readable but held
 * another class.
 */
#include "game/progress/Save.h"

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/render/picture_reader.h"
#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "game/progress/achManager.h"
#include "game/progress/lemManager.h"

namespace pz::game {

namespace {
// Written by encode and demanded by decode, so changing it makes existing achievement files load
// as nothing.
constexpr std::string_view kClassName = "achData";
// Both streams end themselves, so only their start is read: a stream past these sizes is no
// file of ours (the achievements take a few hundred bytes, a level some 50 bytes an object).
constexpr std::uintmax_t kMaxAchievementFileBytes = 1u << 20;
// 16 MiB, or 16,777,216 bytes: at some 50 bytes an object, room for about 335,000 objects.
constexpr std::uintmax_t kMaxLevelFileBytes = 16u << 20;

std::shared_ptr<const nrbf::ClassLayout> achDataLayout() {
  auto layout = std::make_shared<nrbf::ClassLayout>();
  layout->name = std::string(kClassName);
  layout->library = std::make_shared<const std::string>(Save::kLibraryName);
  for (const achData::Member& m : achData::members())
    layout->addMember(std::string(m.name), nrbf::TypeInfo::primitive(nrbf::PrimitiveType::Boolean));
  return layout;
}
}  // namespace

std::string Save::achievementsPath(const Engine& engine) {
  return engine.persistentDataPath().string() + "/" + std::string(kAchievementFile);
}

std::vector<std::uint8_t> Save::encode(const achData& record) {
  nrbf::Graph graph;
  std::vector<nrbf::Value> values;
  // Values carry no names and match the layout by position, so this loop and achDataLayout must
  // walk members() in the same order.
  for (const achData::Member& m : achData::members()) values.emplace_back(record.*m.flag);
  graph.setRoot(graph.addClass(achDataLayout(), std::move(values)));
  // The graph is built here from a fixed layout, so the writer has nothing to refuse.
  return nrbf::write(graph).bytes;
}

const nrbf::ClassObject* Save::rootObject(const nrbf::Result& result, std::string_view className, std::string& error) {
  error.clear();
  if (!result) {
    error = result.error();
    return nullptr;
  }
  // Null when the graph has no root, which then counts as a root of another class.
  const nrbf::Node* root = result.graph().root();
  const nrbf::ClassObject* object = root ? root->asClass() : nullptr;
  return object && object->className() == className ? object : nullptr;
}

std::optional<achData> Save::decode(std::span<const std::uint8_t> bytes, std::string& error) {
  // Has to outlive object, which points into it.
  const nrbf::Result result = nrbf::read(bytes);
  const nrbf::ClassObject* object = rootObject(result, kClassName, error);
  if (!object) return std::nullopt;
  achData record;
  for (const achData::Member& m : achData::members()) {
    const nrbf::Value* v = object->member(m.name);
    record.*m.flag = v ? v->asBool().value_or(false) : false;
  }
  return record;
}

bool Save::SaveData(Engine& engine, const achManager& holder) {
  const std::string path = achievementsPath(engine);
  const std::vector<std::uint8_t> bytes = encode(achData(holder));
  std::string error;
  if (!writeFileAtomic(path, bytes, error)) {
    engine.log().error("cannot save the achievements, the old file is kept: " + error);
    return false;
  }
  engine.log().info("Stream saved file to " + path);
  return true;
}

std::optional<achData> Save::LoadData(Engine& engine) {
  const std::string path = achievementsPath(engine);
  std::error_code ec;
  // With ec given, a failed query returns false instead of throwing, so it is reported as a
  // missing file too.
  if (!std::filesystem::exists(path, ec)) {
    engine.log().error(std::string(kAchievementFile) + " not found in" + path);
    return std::nullopt;
  }
  std::string error;
  const auto bytes = readFileStart(path, kMaxAchievementFileBytes, error);
  if (!bytes) {
    engine.log().error("cannot read the achievements, starting without them: " + error);
    return std::nullopt;
  }
  auto record = decode(*bytes, error);
  // An empty error marks a root of another class, which is passed over without a log line.
  if (!record && !error.empty())
    engine.log().error(path + " is not a readable achievement file, starting without it: " + error);
  return record;
}

// ---- the editor's level file -------------------------------------------------------------------

std::string Save::levelPath(const Engine& engine) {
  // The generic form uses forward slashes, which the search for "/Plimzot_Data" relies on.
  std::string folder = engine.dataPath().generic_string();
  constexpr std::string_view kDataFolder = "/Plimzot_Data";
  // Searching on from the erased spot catches a name that directly follows:
  // "/x/Plimzot_Data/Plimzot_Data" becomes "/x/Plimzot_Data", then "/x", and the result is
  // "/x/level.lem".
  for (auto at = folder.find(kDataFolder); at != std::string::npos; at = folder.find(kDataFolder, at))
    folder.erase(at, kDataFolder.size());
  return folder + "/" + std::string(kLevelFile);
}

std::string Save::levelFileInUse(Engine& engine) {
  std::string beside = levelPath(engine);
  const std::filesystem::path folder = std::filesystem::path(beside).parent_path();
  std::error_code ec;
  // The folder is tested, not the file, because an atomic write creates a new file beside the old
  // one, and that takes both write and search permission on the directory.
  if (std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0) return beside;
  std::string persistent = (engine.persistentDataPath() / kLevelFile).string();
  engine.log().info("the level file cannot be kept in " + folder.string() + ", so it is kept in " + persistent);
  return persistent;
}

void Save::removeLeftoverLevelTemp(Engine& engine) {
  // Built from levelPath, not levelFileInUse, so the place beside the data folder is checked even
  // when saves currently go to the persistent folder.
  const std::filesystem::path temp = atomicTempOf(levelPath(engine));
  std::error_code ec;
  // The regular file test keeps remove from deleting an empty directory of that name, and the line
  // is logged only if something was really removed.
  if (std::filesystem::is_regular_file(temp, ec) && std::filesystem::remove(temp, ec))
    engine.log().info("removed " + temp.string() + ", left half-written by a run that was stopped while saving");
}

bool Save::SaveDataEditor(Engine& engine, lemManager& holder, std::string* why) {
  const std::string path = levelFileInUse(engine);
  const std::vector<std::uint8_t> bytes = lemData(holder).encode();
  std::string error = bytes.empty() ? "a picture name cannot be stored" : "";
  // Empty bytes mean the level could not be encoded. The write is then skipped, so the old file
  // stays and the message set above is the one reported.
  if (bytes.empty() || !writeFileAtomic(path, bytes, error)) {
    engine.log().error("cannot save the level, the old file is kept: " + error);
    if (why) *why = error;
    return false;
  }
  engine.log().info("Stream saved file to " + path);
  return true;
}

std::optional<lemData> Save::LoadDataEditor(Engine& engine) {
  // Makes the same choice as SaveDataEditor, so both use one path as long as access to the folder
  // does not change.
  const std::string path = levelFileInUse(engine);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    engine.log().error("LEM not found in" + path);
    return std::nullopt;
  }
  std::string error;
  const auto bytes = readFileStart(path, kMaxLevelFileBytes, error);
  if (!bytes) {
    engine.log().error("cannot read the level: " + error);
    return std::nullopt;
  }
  // A stored picture that cannot be had (gone, broken, too large, a bad name) shows as the
  // placeholder, so the object is still seen where it was saved.
  const auto& loader = engine.content().spriteLoader;
  auto findSprite = [&loader](const std::string& name) -> std::shared_ptr<Sprite> {
    // Without any loader the result is null, not the placeholder, which stands only for a picture
    // the loader failed to deliver.
    if (!loader) return nullptr;
    auto sprite = loader(name);
    return sprite ? sprite : placeholderSprite();
  };
  auto record = lemData::decode(*bytes, findSprite, error);
  if (!record && !error.empty()) engine.log().error(path + " is not a readable level file, nothing loaded: " + error);
  return record;
}

}  // namespace pz::game
