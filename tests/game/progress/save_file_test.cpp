// The achievement file: its exact bytes, reading it back, and what happens to bad files.

#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/serial/nrbf_writer.h"
#include "game/progress/Save.h"
#include "game/progress/achManager.h"
#include "tests/game/progress/ach_stream.h"
#include "tests/support/boot_helpers.h"
#include "tests/support/test_engine.h"

namespace pz::test {
namespace {

using game::achData;
using game::achManager;
using game::Save;
using Flags = std::array<bool, 8>;

// Checks the game's achievement writer and reader against streams built separately by the test
// helpers, so a mistake made alike in both directions still shows. Flags travel as an array of
// eight in file order: holderWith() turns it into an achManager, Save encodes or writes that, and
// flagsOfRecord() turns a loaded achData back into an array. The bad-file and failed-save tests
// put something else at the path from achFile() and count error lines. A file must be in place
// before boot(), which reads it, and shutdown() writes it again.
achManager holderWith(const Flags& f) {
  achManager h;
  h.ach_Settings = f[0];
  h.ach_30mins = f[1];
  h.ach_hour = f[2];
  h.ach_500obj = f[3];
  h.ach_1000obj = f[4];
  h.ach_hacker = f[5];
  h.ach_use_editor = f[6];
  h.ach_better_with_friends = f[7];
  return h;
}

// The members must stand in the same order as in holderWith(), or a round trip would compare
// different flags.
Flags flagsOfRecord(const achData& d) {
  return {d.ach_Settings, d.ach_30mins, d.ach_hour,       d.ach_500obj,
          d.ach_1000obj,  d.ach_hacker, d.ach_use_editor, d.ach_better_with_friends};
}

std::filesystem::path achFile(TestEngine& t) { return t.persistentDir() / "achievements.pzs"; }

const Flags kNone{};
const Flags kHourOnly{false, false, true, false, false, false, false, false};
const Flags kAll{true, true, true, true, true, true, true, true};
const Flags kMixed{true, false, false, true, false, true, false, true};

// ---- the bytes -----------------------------------------------------------------------------------

TEST(AchievementFile, BytesAreTheFourRecordStreamForEveryFlagSet) {
  for (const Flags& f : {kNone, kHourOnly, kAll, kMixed}) {
    SCOPED_TRACE(::testing::PrintToString(f));
    EXPECT_EQ(Save::encode(achData(holderWith(f))), achStream(f));
  }
}

TEST(AchievementFile, HourOnlyEndsWithItsEightValueBytesAndMessageEnd) {
  const std::vector<std::uint8_t> bytes = Save::encode(achData(holderWith(kHourOnly)));
  ASSERT_GE(bytes.size(), 9u);
  // Eight value bytes and the end marker 0x0B make nine. ach_hour has index 2, so the third byte
  // is the 1.
  const std::vector<std::uint8_t> tail(bytes.end() - 9, bytes.end());
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0x0B}));
  // The library record names the game's module right after the header.
  const std::string lib = kGameLibrary;
  // The header takes 17 bytes: one type byte and four 32-bit integers. The library record then has
  // its type at 17, its id at 18 to 21, the name length at 22 and the name from 23 on. One length
  // byte is enough because the name is shorter than 128.
  ASSERT_GT(bytes.size(), 23 + lib.size());
  EXPECT_EQ(bytes[17], 0x0C);
  EXPECT_EQ(bytes[22], lib.size());
  EXPECT_EQ(std::string(bytes.begin() + 23, bytes.begin() + 23 + static_cast<long>(lib.size())), lib);
}

TEST(AchievementFile, SaveDataWritesTheStreamAndLogsWhere) {
  TestEngine t;
  const achManager h = holderWith(kHourOnly);
  ASSERT_TRUE(Save::SaveData(t.engine(), h));
  EXPECT_EQ(readBytes(achFile(t)), achStream(kHourOnly));
  const std::string path = t.persistentDir().string() + "/achievements.pzs";
  EXPECT_EQ(t->log().recent().back(), "[info] Stream saved file to " + path);
  // A leftover temporary file would mean that the new file was not moved into place.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// ---- reading back --------------------------------------------------------------------------------

TEST(AchievementFile, ReadBackRestoresExactlyItsFlags) {
  std::vector<Flags> cases = {kNone, kAll, kMixed};
  // One flag at a time catches two members being swapped, which sets of equal flags cannot show.
  for (int i = 0; i < 8; ++i) {
    Flags one{};
    one[static_cast<std::size_t>(i)] = true;
    cases.push_back(one);
  }
  for (const Flags& f : cases) {
    SCOPED_TRACE(::testing::PrintToString(f));
    TestEngine t;
    ASSERT_TRUE(Save::SaveData(t.engine(), holderWith(f)));
    const auto back = Save::LoadData(t.engine());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(flagsOfRecord(*back), f);
  }
}

TEST(AchievementFile, MissingFileIsOneExactErrorLineAndNothing) {
  TestEngine t;
  t->log().clearRecent();
  EXPECT_FALSE(Save::LoadData(t.engine()).has_value());
  ASSERT_EQ(t->log().recent().size(), 1u);
  EXPECT_EQ(t->log().recent().front(),
            "[error] achievements.pzs not found in" + t.persistentDir().string() + "/achievements.pzs");
}

TEST(AchievementFile, AnotherLibraryNameStillLoads) {
  // The 300-character name needs a two-byte length: 300 is 0x12C, so its low seven bits give 0x2C,
  // stored as 0xAC with the continue bit, and the rest gives 0x02.
  for (const std::string& lib : std::vector<std::string>{
           "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", "x", std::string(300, 'L')}) {
    TestEngine t;
    writeBytes(achFile(t), achStream(kMixed, lib));
    const auto back = Save::LoadData(t.engine());
    ASSERT_TRUE(back.has_value()) << lib;
    EXPECT_EQ(flagsOfRecord(*back), kMixed);
  }
}

TEST(AchievementFile, MembersAreTakenByNameNotByPlace) {
  // The same members in reverse order, and a file that lacks one member and has an extra one.
  std::vector<std::string> reversed(achMemberNames().rbegin(), achMemberNames().rend());
  std::vector<bool> values(8, false);
  values[5] = true;  // reversed index 5 is "ach_hour"
  std::string error;
  auto back = Save::decode(boolClassStream(values, kGameLibrary, "achData", reversed), error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(flagsOfRecord(*back), kHourOnly);

  std::vector<std::string> odd = achMemberNames();
  odd[0] = "ach_unknown";
  // Every value is true, so ach_Settings can only be false because its name is not in the stream.
  // The unknown member is passed over without an error.
  back = Save::decode(boolClassStream(std::vector<bool>(8, true), kGameLibrary, "achData", odd), error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_FALSE(back->ach_Settings);
  EXPECT_TRUE(back->ach_better_with_friends);
}

// ---- bad files -----------------------------------------------------------------------------------

struct BadFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  bool expectError;  // an unreadable stream is reported; another root class is not
};

std::vector<BadFile> badFiles() {
  // This stream is 237 bytes long, so cutting 20 off the end stops at byte 217, among the type
  // bytes, and cutting 9 stops just before the first value.
  const std::vector<std::uint8_t> good = achStream(kAll);
  std::vector<BadFile> cases = {
      {"empty", {}, true},
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, true},
      {"png header", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13}, true},
      {"other class", boolClassStream(std::vector<bool>(8, true), kGameLibrary, "lemData"), false}};
  // A valid stream whose root is a string, written by the codec itself.
  nrbf::Graph g;
  g.setRoot(g.addString("not achievements"));
  // This stream is well formed, but its root is not an achData, so it must give nothing and log no
  // error.
  cases.push_back({"string root", nrbf::write(g).bytes, false});
  // Truncated inside the header, the library name, the class name, the member names, the type
  // bytes, the values and just before the end record.
  for (std::size_t n : {std::size_t{1}, std::size_t{9}, std::size_t{17}, std::size_t{30}, std::size_t{90},
                        std::size_t{110}, good.size() - 20, good.size() - 9, good.size() - 1})
    cases.push_back({"truncated at " + std::to_string(n), {good.begin(), good.begin() + static_cast<long>(n)}, true});
  return cases;
}

TEST(AchievementFile, EveryTruncationIsAnUnreadableStream) {
  const std::vector<std::uint8_t> good = achStream(kAll);
  // Starts at 0 to include the empty stream and stops one short of the full size, which would
  // load.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::string error;
    EXPECT_FALSE(Save::decode(std::span(good.data(), n), error).has_value()) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
}

TEST(AchievementFile, BadFilesReadAsNothingAndUnreadableOnesAreReported) {
  for (const BadFile& bad : badFiles()) {
    SCOPED_TRACE(bad.name);
    TestEngine t;
    writeBytes(achFile(t), bad.bytes);
    t->log().clearRecent();
    EXPECT_FALSE(Save::LoadData(t.engine()).has_value());
    EXPECT_EQ(countLines(t.engine(), "[error]"), bad.expectError ? 1 : 0);
  }
}

TEST(AchievementFile, BadFilesBootToTheFirstSceneWithAllFlagsFalse) {
  for (const BadFile& bad : badFiles()) {
    SCOPED_TRACE(bad.name);
    TestEngine t;
    writeBytes(achFile(t), bad.bytes);
    boot(t);
    EXPECT_EQ(t->scene().path(), "Worlds/Tutorial");
    if (achManager* h = holderOf(t.engine())) {
      EXPECT_EQ(flagsOf(*h), kNone);
    }
  }
}

// A short stream padded to 64 MB: only the file's start is read, and an array claiming 268
// million nulls (once 6.4 GB of slots) costs its record. Either way start-up goes on, quickly and in little memory.
TEST(AchievementFile, AStreamPaddedTo64MegabytesReadsAsTheStreamAlone) {
  // Thirty-two bytes that claim 268,435,455 elements: FF FF FF 0F is 0x0FFFFFFF with the low byte
  // first. The null run has the same count, so the stream is consistent and a reader cannot refuse
  // it as truncated.
  const std::vector<std::uint8_t> sparse = {
      0x00, 1,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,  // header
      0x10, 1,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0x0F,                          // object array, 2^28 - 1 long
      0x0E, 0xFF, 0xFF, 0xFF, 0x0F,                                                  // all of it null
      0x0B};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
    bool loads;
  };
  for (const Case& c : {Case{"achievements", achStream(kMixed), true}, Case{"a sparse array", sparse, false}}) {
    SCOPED_TRACE(c.what);
    TestEngine t;
    std::vector<std::uint8_t> bytes = c.stream;
    // The zeros come after the end record, so the file grows while the stream in it stays the
    // same.
    bytes.resize(std::size_t{64} << 20, 0);
    writeBytes(achFile(t), bytes);
    t->log().clearRecent();
    const auto back = Save::LoadData(t.engine());
    ASSERT_EQ(back.has_value(), c.loads);
    if (back) {
      EXPECT_EQ(flagsOfRecord(*back), kMixed);
    }
    EXPECT_EQ(countLines(t.engine(), "[error]"), 0);
    boot(t);
    EXPECT_EQ(t->scene().path(), "Worlds/Tutorial");
  }
}

TEST(AchievementFile, ADirectoryInPlaceOfTheFileIsReportedAndSkipped) {
  TestEngine t;
  // achFile() itself becomes a folder, so the path exists but cannot be read as a file.
  std::filesystem::create_directories(achFile(t));
  t->log().clearRecent();
  EXPECT_FALSE(Save::LoadData(t.engine()).has_value());
  EXPECT_EQ(countLines(t.engine(), "[error]"), 1);
}

// ---- failed saves --------------------------------------------------------------------------------

TEST(AchievementFile, FailedSaveKeepsTheOldFileAndLogsAnError) {
  TestEngine t;
  ASSERT_TRUE(Save::SaveData(t.engine(), holderWith(kHourOnly)));
  // The new file cannot be created: its temporary name is taken by a folder.
  std::filesystem::create_directories(achFile(t).string() + ".tmp");
  t->log().clearRecent();
  // Uses other flags than the first save, so the comparison below shows whether the old file
  // survived.
  EXPECT_FALSE(Save::SaveData(t.engine(), holderWith(kAll)));
  EXPECT_EQ(readBytes(achFile(t)), achStream(kHourOnly));
  EXPECT_EQ(countLines(t.engine(), "[error]"), 1);
  EXPECT_EQ(countLines(t.engine(), "Stream saved file to"), 0);
}

TEST(AchievementFile, SaveOverADirectoryFailsWithoutHarm) {
  TestEngine t;
  // The subfolder gives the target some content, so a save that cleared the path to make room
  // would be noticed.
  std::filesystem::create_directories(achFile(t) / "keep");
  t->log().clearRecent();
  EXPECT_FALSE(Save::SaveData(t.engine(), holderWith(kAll)));
  EXPECT_TRUE(std::filesystem::is_directory(achFile(t) / "keep"));
  EXPECT_EQ(countLines(t.engine(), "[error]"), 1);
}

// ---- the quit hook and start-up ------------------------------------------------------------------

TEST(AchievementFile, QuitWritesEveryFlagAndTheNextBootReadsThemBack) {
  // The process id keeps test runs at the same time out of each other's folder, and the removal
  // below clears what an aborted run with the same id left behind.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plimzot-ach-relaunch-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // The block destroys the first engine before the second opens the same folder, so the flags
    // can only come back through the file.
    TestEngine first({.persistentDir = dir});
    boot(first);
    achManager* h = holderOf(first.engine());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(flagsOf(*h), kNone);
    h->ach_hour = true;
    first->shutdown();
    EXPECT_EQ(readBytes(dir / "achievements.pzs"), achStream(kHourOnly));
  }
  {
    TestEngine second({.persistentDir = dir});
    boot(second);
    achManager* h = holderOf(second.engine());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(flagsOf(*h), kHourOnly);
  }
  std::filesystem::remove_all(dir);
}

TEST(AchievementFile, QuitWithNothingUnlockedStillWritesTheFile) {
  TestEngine t;
  boot(t);
  t->shutdown();
  // The file is written even when no flag is set, so a later start finds one instead of logging it
  // as missing.
  EXPECT_EQ(readBytes(achFile(t)), achStream(kNone));
}

}  // namespace
}  // namespace pz::test
