// Preferences, the log and atomic files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"

namespace pz::test {
namespace {

// Checks preferences, atomic file writes, leftover clean-up and the log against real files in a
// scratch folder. The folder is named after the process id, so test programs running side by side
// keep apart, while tests within one process reuse the name after the destructor has emptied it.
// TempDir is declared first in its scope, so it is destroyed last, once the log and preferences
// using the folder are gone. Most checks write through one object and read back through a second
// one or a plain stream.
struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("pz-plat-" + std::to_string(::getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
};

void writeBytes(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is closed at the end of the statement, so the bytes are on disk when the
  // caller goes on.
  std::ofstream(file) << text;
}

TEST(Preferences, StoreAndReadBack) {
  TempDir d;
  Log log;
  log.setEchoToStderr(false);
  {
    // The inner scope ends this object before the file is opened again, so the value below can
    // come from the file alone.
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
  // In turn: broken JSON, valid JSON that is not an object, binary bytes, an empty file, and a
  // good object whose value has the wrong type.
  for (const char* junk : {"{not json", "[1, 2]", "\x89PNG\r\n", "", "{\"doneTutorial\": \"x\"}"}) {
    TempDir d;
    Log log;
    log.setEchoToStderr(false);
    std::ofstream(d.path / "prefs.json") << junk;
    Preferences p(d.path / "prefs.json", log);
    EXPECT_EQ(p.getInt("doneTutorial", 0), 0) << junk;
    p.setInt("secretUnlocked", 1);  // and it can still be written
    // A second object reads the file while p is still alive, so setInt must have written it
    // already rather than leaving that to the destructor.
    EXPECT_EQ(Preferences(d.path / "prefs.json", log).getInt("secretUnlocked"), 1);
  }
}

TEST(Files, AtomicWriteReplacesAndAFailedWriteKeepsTheOld) {
  TempDir d;
  const auto target = d.path / "a.bin";
  std::string why;
  // The second content is shorter on purpose: writing over the old bytes in place would leave 4,
  // 5, 3.
  const std::vector<std::uint8_t> one{1, 2, 3}, two{4, 5};
  ASSERT_TRUE(writeFileAtomic(target, one, why));
  ASSERT_TRUE(writeFileAtomic(target, two, why));
  EXPECT_EQ(readWholeFile(target, why).value(), two);
  // The folders on the way are made, as a first save into a fresh profile needs.
  ASSERT_TRUE(writeFileAtomic(d.path / "worlds" / "new" / "b.bin", one, why)) << why;
  EXPECT_EQ(readWholeFile(d.path / "worlds" / "new" / "b.bin", why).value(), one);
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
    // Lines held in memory have the level but not the seconds that the file's lines start with.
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
  // Each pass destroys its Log, as the end of a run would. After the third pass the file holds the
  // third run, the .1 file the second, and the first is gone.
  for (const char* run : {"first", "second", "third"}) {
    Log log;
    log.setEchoToStderr(false);
    ASSERT_TRUE(log.addFileKeepingPrevious(file));
    log.info(std::string(run) + " run");
  }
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
  // A folder with a matching name must stay, as must notes.tmpl, whose ending merely begins with
  // .tmp.
  std::filesystem::create_directories(d.path / "folder.tmp");
  const auto removed = removeLeftoverTemps(d.path);
  // The whole list is compared, so the order counts too: ascending by path.
  EXPECT_EQ(removed, (std::vector<std::filesystem::path>{d.path / "deep/er/still.tmp", d.path / "prefs.json.tmp",
                                                         d.path / "worlds/a.json.tmp"}));
  for (const char* kept : {"worlds/a.json", "prefs.json", "notes.tmpl", "folder.tmp"})
    EXPECT_TRUE(std::filesystem::exists(d.path / kept)) << kept;
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(removeLeftoverTemps(d.path / "missing").empty());
}

}  // namespace
}  // namespace pz::test
