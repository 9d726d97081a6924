#pragma once
// Save: the achievement file "achievements.pzs" in the persistent data folder. It holds one achData
// as an MS-NRBF stream of exactly four records (header, library, the achData object, end), the
// same bytes .NET's BinaryFormatter writes for that class.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/achData.h"
#include "game/progress/lemData.h"

namespace pz {
class Engine;
}
namespace pz::nrbf {
struct ClassObject;
class Result;
}  // namespace pz::nrbf

namespace pz::game {

class achManager;
class lemManager;

class Save {
 public:
  /// The name of the game's code module as it appears in the file's library record. Readers do
  /// not check it, so files written under another name load as well.
  static constexpr std::string_view kLibraryName = "Plimzot, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  /// The file name inside the persistent data folder.
  static constexpr std::string_view kAchievementFile = "achievements.pzs";

  /// The persistent data folder followed by "/achievements.pzs".
  static std::string achievementsPath(const Engine& engine);

  /// Writes the holder's flags to the achievement file: a new file beside the old one, flushed to
  /// disk and renamed over it. Then "Stream saved file to <path>" as an information line. A failed
  /// write leaves the old file as it was, writes one error line and returns false.
  static bool SaveData(Engine& engine, const achManager& holder);

  /// The stored record; nothing when there is no file (error line "achievements.pzs not found in"
  /// followed by the path), when it is not a readable stream (one error line), or when its root
  /// object is not an achData (silently).
  static std::optional<achData> LoadData(Engine& engine);

  // -- the editor's level file ------------------------------------------------------------------
  /// The level file's name, beside the data folder.
  static constexpr std::string_view kLevelFile = "level.lem";
  /// The data folder path with every "/Plimzot_Data" removed, followed by "/level.lem".
  static std::string levelPath(const Engine& engine);
  /// Where saving and loading use the level file: levelPath(), or "level.lem" in the persistent
  /// data folder where the folder of levelPath() cannot be written (an installed game), which is
  /// then said in an information line.
  static std::string levelFileInUse(Engine& engine);
  /// Removes the level file's temporary copy beside the data folder that a run stopped while
  /// saving left behind (the one in the persistent folder goes with the engine's own sweep).
  static void removeLeftoverLevelTemp(Engine& engine);
  /// Writes the level holder's lists to the level file (atomically, like SaveData), then "Stream
  /// saved file to <path>" as an information line. A failed write keeps the old file, writes one
  /// error line and returns false.
  static bool SaveDataEditor(Engine& engine, lemManager& holder, std::string* why = nullptr);
  /// The stored level; nothing when there is no file (error line "LEM not found in" followed by
  /// the path), when it is not a readable level (one error line), or when its root object is not
  /// a lemData (silently). Pictures are found again by name through the content's sprite loader.
  static std::optional<lemData> LoadDataEditor(Engine& engine);

  // -- the stream itself (pure; for the file operations above and for tests) --------------------
  /// The four-record stream of record.
  static std::vector<std::uint8_t> encode(const achData& record);
  /// The record in bytes. Nothing when the bytes are no readable stream (error says why) or when
  /// the root object is not an achData (error left empty). Members are taken by name; a missing
  /// or non-boolean member reads false.
  static std::optional<achData> decode(std::span<const std::uint8_t> bytes, std::string& error);
  /// The root object of a stream read for one of the game's files, when it is a className. Null
  /// when the bytes were no readable stream (error says why) or the root is something else (error
  /// left empty: another class's file is no fault of its bytes). The object lives in result.
  static const nrbf::ClassObject* rootObject(const nrbf::Result& result, std::string_view className,
                                             std::string& error);
};

}  // namespace pz::game
