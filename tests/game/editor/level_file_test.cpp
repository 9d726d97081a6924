// The level file "level.lem": its stream, where it goes, saving and loading through the editor's
// buttons, and files that are missing or not a level.

#include <cstring>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "game/progress/Toast.h"

#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/render/picture_reader.h"
#include "engine/render/pictures.h"
#include "engine/render/sprite_renderer.h"
#include "game/editor/CustomObjectManager.h"
#include "game/progress/Save.h"
#include "game/progress/achData.h"
#include "game/progress/lemData.h"
#include "game/progress/lemManager.h"
#include "tests/game/editor/editor_fixture.h"

namespace pz::test {
namespace {

using game::CustomObjectManager;
using game::lemData;
using game::lemManager;
using game::Save;
using Bytes = std::vector<std::uint8_t>;

// The texture is a single blank pixel because only the name counts here: a level refers to its
// pictures by name.
std::shared_ptr<Sprite> namedSprite(const std::string& name) {
  auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(1, 1));
  sprite->name = name;
  return sprite;
}

// Copies the value in the machine's own byte order, so on a little-endian machine i32(1) gives 01
// 00 00 00.
Bytes i32(std::int32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

// One length byte and then the characters with no terminator: "lemData" becomes 7 followed by
// seven letters. A single byte cannot hold a length above 255, so keep the strings short.
Bytes text(const std::string& s) {
  Bytes b(s.size() + 1);
  b[0] = static_cast<std::uint8_t>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 1);
  return b;
}

/// The pointer goes through the camera, so placed points are only nearly the ones asked for.
bool near(Vec2 a, Vec2 b) { return (a - b).length() < 1e-3f; }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool startsWith(const Bytes& bytes, const Bytes& prefix) {
  // The size test comes first, since std::equal would otherwise read past the end of bytes shorter
  // than the prefix.
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

void writeFile(const std::filesystem::path& file, const Bytes& bytes) {
  // Opening the stream empties an existing file, so an empty Bytes leaves a file of zero length,
  // which the corrupt-file test relies on.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Copies of the cursor object standing on their own (not in the build).
std::vector<GameObject*> loadedCopies(EditorWorld& w) {
  // The parent test leaves out what hangs under the build holder, and the pendingRemoval test
  // leaves out copies already destroyed but still listed in the scene.
  std::vector<GameObject*> out;
  for (auto& o : w.scene().objects())
    if (o->name() == "Cursor(Clone)" && !o->transform().parent() && !o->pendingRemoval()) out.push_back(o.get());
  return out;
}

// ---- the stream -----------------------------------------------------------------------------------

TEST(LevelStream, StartsWithTheHeaderTheLibraryAndTheLemDataRecord) {
  lemData level;
  level.positions() = {{1.5f, -2}, {0, 3}};
  level.sprites() = {namedSprite("editor_square"), namedSprite("editor_circle")};
  const Bytes bytes = level.encode();
  const std::string library(Save::kLibraryName);
  // Spelled out by hand instead of taken from encode, so a change in the written format fails
  // here. It stops right after the member names, which makes expected.size() the index of the
  // first member's type byte and the next index that of the second.
  const Bytes expected = join({{0x00},
                               i32(1),
                               i32(-1),
                               i32(1),
                               i32(0),  // header
                               {0x0C},
                               i32(2),
                               text(library),  // the game's library
                               {0x05},
                               i32(1),
                               text("lemData"),
                               i32(2),
                               text("positions"),
                               text("sprites")});
  EXPECT_TRUE(startsWith(bytes, expected));
  EXPECT_EQ(bytes.back(), 0x0B) << "message end";
  // Both members are references to lists recorded later: binary type "system class".
  EXPECT_EQ(bytes[expected.size()], 3);
  EXPECT_EQ(bytes[expected.size() + 1], 3);
}

TEST(LevelStream, RoundTripsPointsAndPicturesInOrder) {
  lemData level;
  // These coordinates are exact in binary floating point, so the lists can be compared with plain
  // equality after the round trip.
  level.positions() = {{1.5f, -2}, {0, 3}, {-7.25f, 0.125f}};
  level.sprites() = {namedSprite("editor_square"), nullptr, namedSprite("plank")};
  std::vector<std::string> asked;
  // Records each lookup. The stored null picture must come back as null without a call, which is
  // why three sprites lead to only two names in asked.
  auto find = [&](const std::string& name) {
    asked.push_back(name);
    return namedSprite(name);
  };
  std::string error;
  const auto back = lemData::decode(level.encode(), find, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->positions(), level.positions());
  ASSERT_EQ(back->sprites().size(), 3u);
  EXPECT_EQ(back->sprites()[0]->name, "editor_square");
  EXPECT_EQ(back->sprites()[1], nullptr);
  EXPECT_EQ(back->sprites()[2]->name, "plank");
  EXPECT_EQ(asked, (std::vector<std::string>{"editor_square", "plank"}));
}

TEST(LevelStream, ARecordFromTheHolderUsesTheHoldersOwnLists) {
  lemManager holder;
  // The record works on the holder's lists and takes no copy: a push through either side shows in
  // the other. The holder therefore has to outlive the record.
  lemData record(holder);
  record.positions().push_back({1, 2});
  EXPECT_EQ(holder.positions.size(), 1u);
  holder.sprites.push_back(nullptr);
  EXPECT_EQ(record.sprites().size(), 1u);
}

TEST(LevelStream, BytesThatAreNoLevelGiveNothing) {
  lemData level;
  level.positions() = {{1, 2}};
  level.sprites() = {namedSprite("editor_square")};
  const Bytes good = level.encode();
  lemData uneven;
  // Two positions against one picture: the stream itself is well formed, but the lists cannot be
  // paired up.
  uneven.positions() = {{1, 2}, {3, 4}};
  uneven.sprites() = {namedSprite("editor_square")};
  struct Case {
    const char* what;
    Bytes bytes;
    // Whether decode must fill in the error. A well-formed record of another type is turned down
    // with an empty error, and the editor's silence about such files rests on that difference.
    bool saysWhy;
  };
  const Case cases[] = {
      {"empty", {}, true},
      {"text", {'h', 'e', 'l', 'l', 'o'}, true},
      {"cut short", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), true},
      {"another record", Save::encode(game::achData{}), false},
      {"lists of different lengths", uneven.encode(), true},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(lemData::decode(c.bytes, nullptr, error)) << c.what;
    EXPECT_EQ(!error.empty(), c.saysWhy) << c.what << ": " << error;
  }
}

// ---- the path -------------------------------------------------------------------------------------

TEST(LevelPath, DropsEveryDataFolderNameFromThePath) {
  // Each folder called Plimzot_Data is dropped, not just the last:
  // "/a/Plimzot_Data/b/Plimzot_Data" shrinks to "/a/b", and level.lem is added. "/games/data" has
  // no such folder and stays whole.
  struct Case {
    const char* dataPath;
    const char* file;
  };
  // A folder of its own: an engine clears leftover .tmp files from its persistent folder as it
  // starts, and the shared temp folder holds other tests' saves half-way through.
  const std::filesystem::path persistent =
      std::filesystem::temp_directory_path() / ("plimzot-level-path-" + std::to_string(::getpid()));
  std::filesystem::create_directories(persistent);
  for (const Case& c :
       {Case{"/games/plimzot/Plimzot_Data", "/games/plimzot/level.lem"},
        Case{"/a/Plimzot_Data/b/Plimzot_Data", "/a/b/level.lem"}, Case{"/games/data", "/games/data/level.lem"}}) {
    EngineConfig config;
    config.headless = true;
    config.dataPath = c.dataPath;
    config.persistentDataPath = persistent;
    config.echoLog = false;
    Engine engine(config);
    EXPECT_EQ(Save::levelPath(engine), c.file);
  }
  std::error_code ec;
  std::filesystem::remove_all(persistent, ec);
}

// ---- saving and loading in the editor --------------------------------------------------------------

TEST(LevelFile, SavingCollectsEveryEditorObjectAndTheCursor) {
  // Three clicks place a square, a circle and a hexagon, each with the picture chosen before it.
  // The cursor counts as an editor object too, so the save holds four entries, and the cursor's
  // entry comes first with the last picture chosen.
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.click({-3, 1});
  ed.CircleButton();
  w.click({0, 2});
  ed.HexaButton();
  w.click({3, -1});
  // Moves the cursor off the hexagon just placed, so that its entry has a position of its own.
  w.pointAt({1, 1});
  ed.SaveEditor();
  lemManager& holder = w.levelHolder();
  ASSERT_EQ(holder.positions.size(), 4u);
  ASSERT_EQ(holder.sprites.size(), 4u);
  EXPECT_TRUE(near(holder.positions[0], {1, 1})) << "the cursor was made first";
  EXPECT_EQ(holder.sprites[0], ed.hexa);
  EXPECT_TRUE(near(holder.positions[1], {-3, 1}));
  EXPECT_EQ(holder.sprites[1], ed.square);
  EXPECT_EQ(holder.sprites[2], ed.circle);
  EXPECT_TRUE(near(holder.positions[3], {3, -1}));
  EXPECT_TRUE(std::filesystem::exists(w.levelFile()));
  EXPECT_TRUE(w.engine().log().contains("[info] Stream saved file to " + w.levelFile().string()));
}

TEST(LevelFile, EachSaveStoresWhatIsThereNowAndALoadPlacesIt) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  ed.TriButton();
  w.click({-2, 1});
  w.pointAt({2, -1});
  // Saves twice without a change between. The lists are replaced each time, so one shape and the
  // cursor still make two entries and not four.
  ed.SaveEditor();
  ed.SaveEditor();
  ASSERT_EQ(w.levelHolder().positions.size(), 2u) << "the second save does not repeat the first";
  ed.LoadEditor();
  const auto copies = loadedCopies(w);
  ASSERT_EQ(copies.size(), 2u);
  // Each match adds one, so totals of exactly one show that both stored points came back and
  // neither was placed twice.
  int atShape = 0, atCursor = 0;
  for (GameObject* copy : copies) {
    const Vec2 p = copy->transform().position().xy();
    atShape += near(p, {-2, 1});
    atCursor += near(p, {2, -1});
    EXPECT_EQ(copy->getComponent<SpriteRenderer>()->sprite, ed.triangle) << "found again by name";
    EXPECT_TRUE(copy->compareTag("editor"));
  }
  EXPECT_EQ(atShape, 1);
  EXPECT_EQ(atCursor, 1);
  EXPECT_EQ(w.levelHolder().positions.size(), 2u) << "a load adds nothing to the holder";

  // A shape removed before the next save is gone from the file too.
  for (GameObject* copy : copies) w.scene().destroy(*copy);
  // Lets the destroyed copies leave the scene before the next save collects editor objects. The
  // right click that follows removes the placed shape, and only the cursor is left to store.
  w.frames(1);
  w.click({-2, 1}, 1);
  ed.SaveEditor();
  EXPECT_EQ(w.levelHolder().positions.size(), 1u);
}

TEST(LevelFile, AFileThatHoldsEarlierSavesTooStillLoads) {
  // Files written before saves replaced the holder's lists hold every save of their run.
  EditorWorld w;
  lemData level;
  // The same two objects as two saves would have stored them. The loader does not merge repeats,
  // so four entries give four copies.
  level.positions() = {{1, 1}, {-1, 2}, {1, 1}, {-1, 2}};
  level.sprites() = {namedSprite("editor_square"), namedSprite("editor_circle"), namedSprite("editor_square"),
                     namedSprite("editor_circle")};
  writeFile(w.levelFile(), level.encode());
  w.editor().LoadEditor();
  EXPECT_EQ(loadedCopies(w).size(), 4u);
}

TEST(LevelFile, WhereTheFolderBesideTheDataCannotBeWrittenThePersistentFolderServes) {
  EditorWorld w(EditorWorld::LevelFolder::Missing);
  CustomObjectManager& ed = w.editor();
  // One placed shape and the cursor make the two entries that the load further down has to bring
  // back.
  w.click({-2, 1});
  ed.SaveEditor();
  ASSERT_TRUE(std::filesystem::exists(w.persistentLevelFile()));
  const std::string moved = "[info] the level file cannot be kept in ";
  EXPECT_TRUE(w.engine().log().contains(moved));
  EXPECT_TRUE(w.engine().log().contains("so it is kept in " + w.persistentLevelFile().string()));
  EXPECT_TRUE(w.engine().log().contains("[info] Stream saved file to " + w.persistentLevelFile().string()));
  ed.LoadEditor();
  EXPECT_EQ(loadedCopies(w).size(), 2u) << "read back from the same place";
  EXPECT_FALSE(w.engine().log().contains("LEM not found"));
}

TEST(LevelFile, AFailedSaveSaysSoAndLeavesWhatWasThere) {
  EditorWorld w;
  std::filesystem::create_directories(w.levelFile() / "keep");  // a folder where the file should go
  w.editor().SaveEditor();
  const std::string toast = w.scene().find("CanvasAch")->getComponent<game::Toast>()->showing();
  // rfind with a start of 0 can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(toast.rfind("Could not save: ", 0), 0u) << toast;
  EXPECT_GT(toast.size(), std::string("Could not save: ").size()) << "with the reason";
  EXPECT_TRUE(w.engine().log().contains("[error] cannot save the level, the old file is kept"));
  EXPECT_FALSE(w.engine().log().contains("Stream saved file to"));
  EXPECT_TRUE(std::filesystem::exists(w.levelFile() / "keep"));
}

TEST(LevelFile, LoadingWithoutAFileSaysWhereItLooked) {
  EditorWorld w;
  w.editor().LoadEditor();
  EXPECT_TRUE(w.engine().log().contains("[error] LEM not found in" + w.levelFile().string()));
  EXPECT_TRUE(loadedCopies(w).empty());
}

TEST(LevelFile, ACorruptFileLoadsNothingAndIsLeftAsItWas) {
  EditorWorld w;
  lemData level;
  level.positions() = {{1, 1}, {2, 2}};
  level.sprites() = {namedSprite("editor_square"), namedSprite("editor_square")};
  const Bytes good = level.encode();
  // Stray bytes, a real level without its last 20 bytes, and an empty file.
  const Bytes cases[] = {Bytes{0xde, 0xad, 0xbe, 0xef}, Bytes(good.begin(), good.end() - 20), Bytes{}};
  for (const Bytes& bytes : cases) {
    writeFile(w.levelFile(), bytes);
    w.editor().LoadEditor();
    w.frames(1);
    EXPECT_TRUE(loadedCopies(w).empty());
    EXPECT_TRUE(w.engine().log().contains("is not a readable level file"));
    std::string error;
    // If the file cannot be read, the fallback of 1, 2, 3 matches none of the cases. An empty
    // fallback would let a failed read pass for the empty file.
    EXPECT_EQ(readWholeFile(w.levelFile(), error).value_or(Bytes{1, 2, 3}), bytes);
  }
}

TEST(LevelFile, APictureNameThatLeavesTheSpritesFolderIsRefusedAndShowsThePlaceholder) {
  EditorWorld w;
  const std::filesystem::path outside = w.levelFile().parent_path() / "outside.png";
  // A real picture has to exist outside the sprites folder; otherwise the placeholder would appear
  // simply because nothing was found there.
  ASSERT_TRUE(savePicture(Texture(2, 2, std::vector<Color32>(4, {255, 0, 0, 255})), outside, w.engine().log()));
  const std::string names[] = {(outside.parent_path() / "outside").string(), "../../outside", "sub/editor_square",
                               "no_such_picture"};
  lemData level;
  for (const std::string& name : names) {
    level.positions().push_back({1, 1});
    level.sprites().push_back(namedSprite(name));
  }
  writeFile(w.levelFile(), level.encode());
  w.editor().LoadEditor();
  const auto copies = loadedCopies(w);
  ASSERT_EQ(copies.size(), 4u) << "every stored position is still placed";
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // The absolute path, the climbing path and the one with a subfolder are refused by name. The
    // last name is plain, so it gets no such line, yet it ends with the same placeholder.
    const bool plain = names[i] == "no_such_picture";
    EXPECT_EQ(w.engine().log().contains("[error] no sprite: \"" + names[i] + "\" is not a plain name"), !plain);
    EXPECT_EQ(copies[i]->getComponent<SpriteRenderer>()->sprite, placeholderSprite())
        << "seen, and not the picture outside";
  }
}

TEST(LevelFile, AFileOfAnotherRecordIsIgnoredSilently) {
  EditorWorld w;
  writeFile(w.levelFile(), Save::encode(game::achData{}));
  w.editor().LoadEditor();
  EXPECT_TRUE(loadedCopies(w).empty());
  // Looks through the whole log, so a line from the boot or the editor's opening with the word
  // "level" in it would fail this test as well.
  EXPECT_FALSE(w.engine().log().contains("level"));
}

TEST(LevelFile, LoadedCopiesInPresetModeAreInactiveAndStayOutOfPlay) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.pointAt({1, 1});
  ed.SaveEditor();
  ed.ChangeID(1);
  // Runs a frame in the new mode before the load, whose copy must then be inactive. The switch
  // back to 0 below is given a frame in the same way.
  w.frames(1);
  ed.LoadEditor();
  auto copies = loadedCopies(w);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_FALSE(copies[0]->activeSelf());
  ed.ChangeID(0);
  w.frames(1);
  ed.LoadEditor();
  w.click({-2, 2});
  ASSERT_EQ(w.placed().size(), 1u);
  GameObject* built = w.placed()[0];
  // Both pointers are taken before PlayGame leaves the editor scene. The placed shape and its
  // holder are carried into the next scene, where they are compared by address.
  GameObject* holder = ed.parent.get();
  ed.PlayGame();
  w.frames(2);
  EXPECT_EQ(w.scene().path(), "Worlds/Default");
  EXPECT_EQ(w.scene().findAllWithTag("editor"), (std::vector<GameObject*>{holder, built}))
      << "loaded copies are not part of the build";
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

TEST(LevelFile, SavingAndLoadingSaySoInAToastThatGoesAgain) {
  EditorWorld w;
  game::Toast& toast = *w.scene().find("CanvasAch")->getComponent<game::Toast>();
  EXPECT_EQ(toast.showing(), "");
  // The fixture's folder is new and holds no level yet, so the first load has nothing to read; the
  // load after the save does.
  w.editor().LoadEditor();
  EXPECT_EQ(toast.showing(), "No level to load");
  w.editor().SaveEditor();
  EXPECT_EQ(toast.showing(), "Level saved");
  EXPECT_TRUE(toast.panel->activeSelf());
  w.editor().LoadEditor();
  EXPECT_EQ(toast.showing(), "Level loaded");
  // Turns the toast's time into frames of 1/60 s and adds five to spare: 2 seconds would give 125
  // frames.
  w.frames(static_cast<int>(toast.seconds * 60) + 5);
  EXPECT_EQ(toast.showing(), "");
  EXPECT_FALSE(toast.panel->activeSelf()) << "a toast goes by itself";
}

}  // namespace
}  // namespace pz::test
