// Preferences, the log, atomic files and the shared random generator.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/platform/files.h"
#include "probe.h"

namespace pz::test {
namespace {

// The folder name varies only by process id, so two of these alive at once in one process would
// share a folder, and the first destroyed would delete it under the other.
struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("pz-plat-" + std::to_string(::getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// An output stream creates the file but not the folders above it, so those are made first.
void writeBytes(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(Preferences, StoreAndReadBack) {
  TempDir d;
  Log log;
  log.setEchoToStderr(false);
  {
    Preferences p(d.path / "prefs.json", log);
    EXPECT_EQ(p.getInt("doneTutorial"), 0);
    EXPECT_FALSE(p.hasKey("doneTutorial"));
    p.setInt("doneTutorial", 1);
  }
  Preferences again(d.path / "prefs.json", log);
  EXPECT_EQ(again.getInt("doneTutorial"), 1);
  EXPECT_FALSE(std::filesystem::exists(d.path / "prefs.json.tmp"));
}

TEST(Preferences, ACorruptFileIsReportedAndReadAsEmpty) {
  // Broken syntax, a list at the top level, binary bytes, an empty file, and an object whose value
  // has the wrong type.
  for (const char* junk : {"{not json", "[1, 2]", "\x89PNG\r\n", "", "{\"doneTutorial\": \"x\"}"}) {
    TempDir d;
    Log log;
    log.setEchoToStderr(false);
    std::ofstream(d.path / "prefs.json") << junk;
    Preferences p(d.path / "prefs.json", log);
    EXPECT_EQ(p.getInt("doneTutorial", 0), 0) << junk;
    p.setInt("secretUnlocked", 1);  // and it can still be written
    // p is still alive here, so setInt must have reached the disk by itself, without waiting for
    // the destructor.
    EXPECT_EQ(Preferences(d.path / "prefs.json", log).getInt("secretUnlocked"), 1);
  }
}

TEST(Files, AtomicWriteReplacesAndAFailedWriteKeepsTheOld) {
  TempDir d;
  const auto target = d.path / "a.bin";
  std::string why;
  const std::vector<std::uint8_t> one{1, 2, 3}, two{4, 5};
  ASSERT_TRUE(writeFileAtomic(target, one, why));
  // The second content is shorter, so writing over the old bytes in place would leave 4, 5, 3 and
  // fail the comparison.
  ASSERT_TRUE(writeFileAtomic(target, two, why));
  EXPECT_EQ(readWholeFile(target, why).value(), two);
  // A target inside a path that is a file cannot be written; nothing is lost or left behind.
  EXPECT_FALSE(writeFileAtomic(target / "inside", one, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(readWholeFile(target, why).value(), two);
}

TEST(Log, LinesArePrefixedAndWrittenToFiles) {
  TempDir d;
  {
    Log log;
    log.setEchoToStderr(false);
    log.addFile(d.path / "plimzot.log");
    log.info("hello");
    log.error("oops");
    // Recent lines carry the level but no time; the file puts the time in front, as in [0.003]
    // [error] oops.
    EXPECT_EQ(log.recent().back(), "[error] oops");
  }
  std::ifstream in(d.path / "plimzot.log");
  std::string a, b;
  std::getline(in, a);
  std::getline(in, b);
  // Each line in the file carries the seconds since the log began.
  EXPECT_TRUE(std::regex_match(a, std::regex(R"(\[\d+\.\d{3}\] \[info\] hello)"))) << a;
  EXPECT_TRUE(std::regex_match(b, std::regex(R"(\[\d+\.\d{3}\] \[error\] oops)"))) << b;
}

TEST(Log, EachRunStartsAFreshLogAndKeepsTheLastOneBesideIt) {
  TempDir d;
  const auto file = d.path / "plimzot.log";
  // Three runs are needed: the second moves the first aside, and the third must replace a .1 file
  // that already exists. That leaves the third run in the log and the second in .1.
  for (const char* run : {"first", "second", "third"}) {
    Log log;
    log.setEchoToStderr(false);
    ASSERT_TRUE(log.addFileKeepingPrevious(file));
    log.info(std::string(run) + " run");
  }
  // A file that can't be opened gives an empty string, so finding text in it also proves that it
  // exists.
  auto text = [](const std::filesystem::path& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_NE(text(file).find("third run"), std::string::npos);
  EXPECT_EQ(text(file).find("second run"), std::string::npos);
  EXPECT_NE(text(d.path / "plimzot.log.1").find("second run"), std::string::npos);
  EXPECT_EQ(text(d.path / "plimzot.log.1").find("first run"), std::string::npos);
}

TEST(Files, LeftoverTempsOfKilledSavesAreRemovedAndNothingElse) {
  TempDir d;
  for (const char* name :
       {"prefs.json.tmp", "worlds/a.json.tmp", "worlds/a.json", "prefs.json", "notes.tmpl", "deep/er/still.tmp"})
    writeBytes(d.path / name, "x");
  // A folder with the same ending must stay; only files count as leftovers.
  std::filesystem::create_directories(d.path / "folder.tmp");
  const auto removed = removeLeftoverTemps(d.path);
  // Comparing vectors makes the order part of the check: the paths must come back sorted, though
  // directory iteration promises no order.
  EXPECT_EQ(removed, (std::vector<std::filesystem::path>{d.path / "deep/er/still.tmp", d.path / "prefs.json.tmp",
                                                         d.path / "worlds/a.json.tmp"}));
  for (const char* kept : {"worlds/a.json", "prefs.json", "notes.tmpl", "folder.tmp"})
    EXPECT_TRUE(std::filesystem::exists(d.path / kept)) << kept;
  EXPECT_TRUE(removeLeftoverTemps(d.path / "missing").empty());
}

TEST(Random, RangesHaveTheGameSemantics) {
  Random r(3);
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3) << "the upper bound of an integer range is exclusive";
    EXPECT_EQ(r.range(0, 0), 0);
    EXPECT_EQ(r.range(5, 5), 5);
    const float f = r.range(5000.0f, 100000.0f);
    EXPECT_GE(f, 5000.0f);
    EXPECT_LE(f, 100000.0f);
    const Color shirt = r.colorHSV(0, 1, 1, 1, 1, 1);
    float h, s, v2;
    shirt.toHSV(h, s, v2);
    EXPECT_NEAR(s, 1, 1e-5f);
    EXPECT_NEAR(v2, 1, 1e-5f);
    EXPECT_EQ(shirt.a, 1);
    // The bounds checks would also pass if 2 never came up, so one sighting is required over the
    // 2000 draws.
    sawTop |= v == 2;
  }
  EXPECT_TRUE(sawTop);
  Random a(42), b(42);
  EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000)) << "--seed makes runs repeatable";
}

}  // namespace
}  // namespace pz::test
