// Preferences, the log, atomic files and the shared random generator.
#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "probe.h"

namespace pz::test {
namespace {

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("pz-plat-" + std::to_string(::getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
};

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
  for (const char* junk : {"{not json", "[1, 2]", "\x89PNG\r\n", "", "{\"doneTutorial\": \"x\"}"}) {
    TempDir d;
    Log log;
    log.setEchoToStderr(false);
    std::ofstream(d.path / "prefs.json") << junk;
    Preferences p(d.path / "prefs.json", log);
    EXPECT_EQ(p.getInt("doneTutorial", 0), 0) << junk;
    p.setInt("secretUnlocked", 1);  // and it can still be written
    EXPECT_EQ(Preferences(d.path / "prefs.json", log).getInt("secretUnlocked"), 1);
  }
}

TEST(Files, AtomicWriteReplacesAndAFailedWriteKeepsTheOld) {
  TempDir d;
  const auto target = d.path / "a.bin";
  std::string why;
  const std::vector<std::uint8_t> one{1, 2, 3}, two{4, 5};
  ASSERT_TRUE(writeFileAtomic(target, one, why));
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
    EXPECT_EQ(log.recent().back(), "[error] oops");
  }
  std::ifstream in(d.path / "plimzot.log");
  std::string a, b;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "[info] hello");
  EXPECT_EQ(b, "[error] oops");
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
    sawTop |= v == 2;
  }
  EXPECT_TRUE(sawTop);
  Random a(42), b(42);
  EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000)) << "--seed makes runs repeatable";
}

}  // namespace
}  // namespace pz::test
