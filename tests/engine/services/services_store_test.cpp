// The SQLite file under the local game services: trimming, damage and files from elsewhere.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "engine/services/services_store.h"
#include "services_fixture.h"

namespace pz::test {
namespace {

// Exercises the score and sign-in store directly on a SQLite file in a scratch folder, with no
// engine around it. Each test makes its StoreFolder first and its stores after it, so stores are
// destroyed before the folder is deleted. Where a store sits in an inner block, it is gone before
// the same path is read or opened again, and the test then sees what reached the disk. The last
// tests prepare the file by hand, damaged, marked with a higher version or empty, before the store
// opens it.
struct StoreFolder {
  std::filesystem::path dir = scratchFolder("store");
  // Built from dir, so it must stay declared after it: members initialise in declaration order.
  std::filesystem::path file = dir / "services.db";
  ~StoreFolder() { std::filesystem::remove_all(dir); }
};

std::vector<long long> scoresOf(ServicesStore& store, const std::string& board, int count = 100) {
  // Starts false so that the check below passes only if top() itself reports success.
  bool ok = false;
  std::vector<long long> out;
  for (const auto& e : store.top(board, count, ok)) out.push_back(e.score);
  EXPECT_TRUE(ok);
  return out;
}

TEST(ServicesStore, KeepsTheBestEntriesWhenALeaderboardIsFull) {
  StoreFolder folder;
  ServicesStore store(folder.file, 3);
  ASSERT_TRUE(store.ok()) << store.error();
  // With a limit of 3, these leave 70, 60 and 50. addScore returns true even for the 5, which does
  // not make the list.
  for (long long s : {50, 10, 70, 30, 60, 5}) ASSERT_TRUE(store.addScore("points", "ada", s, 0));
  ASSERT_TRUE(store.addScore("other", "ada", 1, 0));
  EXPECT_EQ(scoresOf(store, "points"), (std::vector<long long>{70, 60, 50}));
  EXPECT_EQ(scoresOf(store, "other"), (std::vector<long long>{1})) << "trimming one board leaves the others";
}

TEST(ServicesStore, EqualScoresKeepTheOrderTheyCameIn) {
  StoreFolder folder;
  ServicesStore store(folder.file);
  // The score and the last argument match in both calls, so neither can decide the order.
  ASSERT_TRUE(store.addScore("points", "first", 9, 0));
  ASSERT_TRUE(store.addScore("points", "second", 9, 0));
  bool ok = false;
  const auto top = store.top("points", 5, ok);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].user, "first");
  EXPECT_EQ(top[1].user, "second");
}

TEST(ServicesStore, TextIsStoredAsDataNeverAsSql) {
  StoreFolder folder;
  ServicesStore store(folder.file);
  // Pasted into SQL text, either string would close its quoted literal and start a statement of
  // its own.
  const std::string board = "points'); DROP TABLE scores; --";
  const std::string user = "Robert'); DELETE FROM profile; --";
  ASSERT_TRUE(store.saveSignIn(user, 1));
  ASSERT_TRUE(store.addScore(board, user, 3, 1));
  EXPECT_EQ(store.lastUser(), user);
  bool ok = false;
  const auto top = store.top(board, 5, ok);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].user, user);
}

TEST(ServicesStore, RemembersTheLastSignIn) {
  StoreFolder folder;
  {
    ServicesStore store(folder.file);
    EXPECT_EQ(store.lastUser(), "");
    ASSERT_TRUE(store.saveSignIn("ada", 100));
    ASSERT_TRUE(store.saveSignIn("grace", 200));
  }
  ServicesStore again(folder.file);
  EXPECT_EQ(again.lastUser(), "grace");
}

TEST(ServicesStore, AFileWithDamagedPagesIsRefusedAndLeftAlone) {
  StoreFolder folder;
  {
    ServicesStore store(folder.file);
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(store.addScore("points", "a long user name for padding", i, 0));
  }
  // Scribble over everything after the first page, as a torn write or a bad disk would.
  std::string bytes;
  {
    std::ifstream in(folder.file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 8192u);
  // Starting at 4096 keeps SQLite's file header intact, so the file still looks like a database
  // and the refusal has to come from its contents.
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  std::ofstream(folder.file, std::ios::binary | std::ios::trunc) << bytes;

  ServicesStore store(folder.file);
  EXPECT_FALSE(store.ok());
  EXPECT_FALSE(store.error().empty());
  EXPECT_FALSE(store.addScore("points", "ada", 1, 0));
  EXPECT_FALSE(store.saveSignIn("ada", 0)) << "a sign-in is not reported kept";
  EXPECT_EQ(store.lastUser(), "");
  // Starts true here, so top() has to clear it.
  bool ok = true;
  EXPECT_TRUE(store.top("points", 5, ok).empty());
  EXPECT_FALSE(ok);
  std::ifstream in(folder.file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

TEST(ServicesStore, AFileFromANewerGameIsNotTouched) {
  StoreFolder folder;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(folder.file.c_str(), &db), SQLITE_OK);
  // SQLite leaves user_version to the application. The file has no tables, so this number is all
  // there is to refuse.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ServicesStore store(folder.file);
  EXPECT_FALSE(store.ok());
  EXPECT_NE(store.error().find("newer"), std::string::npos);
}

TEST(ServicesStore, AnEmptyFileBecomesAFreshStore) {
  StoreFolder folder;
  std::ofstream(folder.file).close();
  ServicesStore store(folder.file);
  EXPECT_TRUE(store.ok()) << store.error();
  EXPECT_TRUE(store.addScore("points", "ada", 1, 0));
}

}  // namespace
}  // namespace pz::test
