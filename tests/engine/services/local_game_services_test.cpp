// The built-in game services: sign-in, score reports and the local leaderboards, as the start-up
// and points mode use them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/platform/files.h"
#include "services_fixture.h"

namespace pz::test {
namespace {

/// Runs an action once, from inside a frame's updates.
class OnUpdate : public ComponentOf<OnUpdate> {
 public:
  std::function<void()> action;
  void update() override {
    // The action is taken out and cleared before it is called, so it runs once even if it throws,
    // and it may set a new action for a later frame.
    if (action) std::exchange(action, nullptr)();
  }
};

TEST(GameServices, IsFoundThroughTheInterface) {
  ServicesFixture f;
  EXPECT_EQ(f.engine->get<GameServices>(), f.services);
  EXPECT_FALSE(f.services->isActive());
  EXPECT_FALSE(f.services->isAuthenticated());
  EXPECT_EQ(f.services->localUserName(), "");
}

TEST(GameServices, SignInCompletesInALaterFrameWithSuccess) {
  // Declared before the fixture, so the name is in place when the engine is built and is restored
  // only after the engine is gone.
  ScopedEnv user("USER", "ada");
  ServicesFixture f;
  f.services->setDebugLogging(true);
  f.services->activate();
  Outcome o;
  f.services->authenticate(o.callback());
  EXPECT_FALSE(o.delivered()) << "never inside the call";
  EXPECT_FALSE(f.services->isAuthenticated()) << "signed in only once the completion arrives";
  // One frame is enough to deliver what was asked for outside a frame. The three frames further
  // down check that the completion is not kept and delivered again.
  f.frames(1);
  EXPECT_EQ(o.results, std::vector<bool>{true});
  EXPECT_TRUE(f.services->isAuthenticated());
  EXPECT_EQ(f.services->localUserName(), "ada");
  f.frames(3);
  EXPECT_EQ(o.results.size(), 1u) << "delivered once";
  EXPECT_TRUE(f.log().contains("signed in as ada"));
  EXPECT_TRUE(std::filesystem::exists(f.storeFile()));
}

TEST(GameServices, ASignInStartedDuringAFrameCompletesInTheNext) {
  ServicesFixture f;
  f.services->activate();
  // Minus one means not yet, which no frame count can equal. The first frame run is number 1.
  long long askedIn = -1, deliveredIn = -1;
  OnUpdate& caller = f.engine->scene().create("boot").addComponent<OnUpdate>();
  caller.action = [&] {
    // This runs inside the updates of frame 1. The request made there is held over, so its
    // completion arrives in frame 2 and not later in the same frame.
    askedIn = f.engine->clock().frameCount;
    f.services->authenticate([&](bool) { deliveredIn = f.engine->clock().frameCount; });
  };
  f.frames(1);
  EXPECT_EQ(askedIn, 1);
  EXPECT_EQ(deliveredIn, -1);
  f.frames(1);
  EXPECT_EQ(deliveredIn, 2);
}

/// Signs in as soon as it enters the scene, which during a scene load is before this frame's input.
class SignInOnEnable : public ComponentOf<SignInOnEnable> {
 public:
  // The scene loader creates the component from its kind name, so the test has no pointer to it
  // and reads the results through statics.
  static inline long long askedIn = -1, deliveredIn = -1;
  void onEnable() override {
    // The callback captures the engine rather than this, so it does not depend on the component
    // still existing when the completion arrives.
    Engine& e = engine();
    askedIn = e.clock().frameCount;
    e.get<GameServices>()->authenticate([&e](bool) { deliveredIn = e.clock().frameCount; });
  }
};

TEST(GameServices, ASignInAskedForDuringASceneLoadStillWaitsForTheNextFrame) {
  ServicesFixture f;
  // The kind has to be registered before the scene is loaded, as the JSON below refers to the
  // component by this name.
  ComponentRegistry::global().add<SignInOnEnable>("SignInOnEnable");
  std::filesystem::create_directories(f.dir / "data/scenes/Worlds");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before loadScene looks for it.
  std::ofstream(f.dir / "data/scenes/Worlds/Boot.json") << R"({"objects": [
    {"name": "boot", "components": [{"kind": "SignInOnEnable"}]}]})";
  f.services->activate();
  f.frames(1);
  // The load takes effect in the next frame, number 2. The component asks for sign-in then, and
  // the answer comes in frame 3.
  f.engine->loadScene("Worlds/Boot");
  f.frames(1);
  ASSERT_EQ(SignInOnEnable::askedIn, 2) << f.log().recent().back();
  EXPECT_EQ(SignInOnEnable::deliveredIn, -1) << "the frame that asked does not deliver";
  f.frames(1);
  EXPECT_EQ(SignInOnEnable::deliveredIn, 3);
}

TEST(GameServices, TheLocalUserIsNamedAfterTheAccountOrPlayer) {
  struct Case {
    const char* user;
    const char* expected;
  };
  for (const Case c : {Case{"grace", "grace"}, Case{"", "Player"}, Case{nullptr, "Player"}}) {
    // A null user stands for an unset variable and cannot be turned into a string, hence the
    // substitute text. Unset and empty both lead to the name Player.
    SCOPED_TRACE(c.user ? c.user : "(unset)");
    ScopedEnv user("USER", c.user);
    ServicesFixture f;
    ASSERT_TRUE(f.signIn());
    EXPECT_EQ(f.services->localUserName(), c.expected);
  }
}

TEST(GameServices, ReportingBeforeSignInCompletesWithFalse) {
  ServicesFixture f;
  f.services->activate();
  Outcome early;
  f.services->reportScore(120, "points", early.callback());
  EXPECT_FALSE(early.delivered());
  f.frames(1);
  EXPECT_EQ(early.result(), false);
  EXPECT_TRUE(f.log().contains("before sign-in"));
  // A report made in the same frame as the sign-in request, before it has completed, fails too.
  Outcome signIn, sameFrame;
  f.services->authenticate(signIn.callback());
  // Both completions arrive in the same frame, yet with different results: the sign-in request
  // comes first but does not rescue the report made after it.
  f.services->reportScore(120, "points", sameFrame.callback());
  f.frames(1);
  EXPECT_EQ(signIn.result(), true);
  EXPECT_EQ(sameFrame.result(), false);
  EXPECT_TRUE(f.services->topScores("points", 10).empty()) << "nothing was recorded";
  EXPECT_TRUE(f.report(120, "points"));
}

TEST(GameServices, OperationsBeforeActivationCompleteWithFalse) {
  ServicesFixture f;
  Outcome signIn, report;
  f.services->authenticate(signIn.callback());
  f.services->reportScore(1, "points", report.callback());
  f.frames(1);
  EXPECT_EQ(signIn.result(), false);
  EXPECT_EQ(report.result(), false);
  EXPECT_FALSE(f.services->isAuthenticated());
  EXPECT_EQ(errorLines(f.log()), 2);
}

TEST(GameServices, ScoresAreOrderedBestFirstPerLeaderboard) {
  ScopedEnv user("USER", "ada");
  ServicesFixture f;
  ASSERT_TRUE(f.signIn());
  // The helper runs a frame per report, so the scores are stored one after another. 90 comes twice
  // and the order is mixed, so insertion order cannot pass for ranking.
  for (long long s : {40LL, 90LL, 15LL, 90LL, 60LL}) ASSERT_TRUE(f.report(s, "points"));
  ASSERT_TRUE(f.report(7, "speedrun"));
  const auto top = f.services->topScores("points", 10);
  ASSERT_EQ(top.size(), 5u);
  std::vector<long long> scores;
  std::vector<int> ranks;
  for (const auto& e : top) {
    scores.push_back(e.score);
    ranks.push_back(e.rank);
    EXPECT_EQ(e.user, "ada");
  }
  EXPECT_EQ(scores, (std::vector<long long>{90, 90, 60, 40, 15}));
  // A rank is one more than the number of better scores. Both 90s are first, and 60 has two ahead
  // of it, so it is third and rank 2 is skipped.
  EXPECT_EQ(ranks, (std::vector<int>{1, 1, 3, 4, 5})) << "equal scores share a rank";
  EXPECT_EQ(f.services->topScores("points", 2).size(), 2u);
  EXPECT_TRUE(f.services->topScores("points", 0).empty());
  const auto other = f.services->topScores("speedrun", 10);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].score, 7);
  EXPECT_TRUE(f.services->topScores("nobody", 10).empty());
}

TEST(GameServices, ScoresAreSixtyFourBitAndMayRepeat) {
  ServicesFixture f;
  ASSERT_TRUE(f.signIn());
  // Far above the 32-bit range, so a narrowing anywhere between the report and the store would
  // change the number read back.
  const long long huge = 9'000'000'000'123LL;
  ASSERT_TRUE(f.report(huge, "points"));
  ASSERT_TRUE(f.report(huge, "points")) << "pressing upload twice reports twice";
  const auto top = f.services->topScores("points", 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].score, huge);
}

TEST(GameServices, TheLeaderboardIsThereInTheNextRunOfTheGame) {
  // The fixture does not delete a folder it was given, so the store survives the first block. The
  // blocks also destroy the first engine before the second opens the same file, and the test
  // removes the folder at the end.
  const auto dir = scratchFolder("persist");
  {
    ServicesFixture first(dir);
    ASSERT_TRUE(first.signIn());
    ASSERT_TRUE(first.report(33, "points"));
  }
  {
    ServicesFixture second(dir);
    second.services->activate();
    // Reading the board needs activation but not sign-in, unlike reporting.
    ASSERT_EQ(second.services->topScores("points", 5).size(), 1u);
    EXPECT_FALSE(second.services->isAuthenticated()) << "each run signs in again";
    ASSERT_TRUE(second.signIn());
    ASSERT_TRUE(second.report(44, "points"));
    EXPECT_EQ(second.services->topScores("points", 5).front().score, 44);
  }
  std::filesystem::remove_all(dir);
}

TEST(GameServices, ABadLeaderboardIdCompletesWithFalse) {
  ServicesFixture f;
  ASSERT_TRUE(f.signIn());
  EXPECT_FALSE(f.report(5, ""));
  EXPECT_FALSE(f.report(5, std::string(1000, 'x')));
  EXPECT_EQ(errorLines(f.log()), 2);
}

TEST(GameServices, ACorruptStoreGivesAnErrorLineAndFalseAndIsLeftAlone) {
  ServicesFixture f;
  const std::string garbage = "these bytes are not a database; " + std::string(5000, '\x5a');
  // Written before activation, and closed at the end of the statement, so the service meets the
  // finished file on first use.
  std::ofstream(f.storeFile(), std::ios::binary) << garbage;
  f.services->activate();
  Outcome signIn;
  f.services->authenticate(signIn.callback());
  EXPECT_FALSE(signIn.delivered());
  f.frames(1);
  EXPECT_EQ(signIn.result(), false);
  EXPECT_FALSE(f.services->isAuthenticated());
  EXPECT_TRUE(f.log().contains("services.db"));
  EXPECT_GE(errorLines(f.log()), 1);
  EXPECT_TRUE(f.services->topScores("points", 10).empty());
  f.services->showLeaderboard("points");  // no crash, says there is nothing
  std::string why;
  const auto bytes = readWholeFile(f.storeFile(), why);
  ASSERT_TRUE(bytes);
  // The comparison covers the whole file, so replacing, truncating or repairing the store would
  // fail here.
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), garbage) << "nothing lost";
}

TEST(GameServices, AStoreThatCannotBeOpenedCompletesWithFalse) {
  ServicesFixture f;
  std::filesystem::create_directories(f.storeFile());  // a folder where the file should be
  f.services->activate();
  Outcome signIn;
  f.services->authenticate(signIn.callback());
  f.frames(1);
  EXPECT_EQ(signIn.result(), false);
  EXPECT_TRUE(f.log().contains("cannot use the store"));
}

TEST(GameServices, AStoreDamagedAfterSignInFailsTheReportNotTheGame) {
  ServicesFixture f;
  ASSERT_TRUE(f.signIn());
  ASSERT_TRUE(f.report(10, "points"));
  // Another program drops the table under us.
  {
    // sqlite3_open hands back a plain pointer, so ownership passes to this holder afterwards. The
    // connection closes at the end of the block, before the next report is made.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(nullptr, &sqlite3_close);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(f.storeFile().c_str(), &raw), SQLITE_OK);
    db.reset(raw);
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE scores", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // Clears the earlier lines so that the check below can match only what the failing report
  // writes.
  f.log().clearRecent();
  EXPECT_FALSE(f.report(20, "points"));
  EXPECT_TRUE(f.log().contains("cannot record score 20"));
  EXPECT_TRUE(f.services->topScores("points", 5).empty());
}

TEST(GameServices, ShowLeaderboardWritesTheTableToTheLog) {
  ScopedEnv user("USER", "ada");
  ServicesFixture f;
  ASSERT_TRUE(f.signIn());
  f.services->showLeaderboard("points");
  EXPECT_TRUE(f.log().contains("leaderboard points: no scores yet"));
  ASSERT_TRUE(f.report(250, "points"));
  f.services->showLeaderboard("points");
  EXPECT_TRUE(f.log().contains("1. ada 250"));
}

TEST(GameServices, AThrowingCompletionIsReportedAndTheOthersStillArrive) {
  ServicesFixture f;
  f.services->activate();
  Outcome after;
  // Both completions are due in the same frame, the throwing one first. The exception has to be
  // caught around the single call, or the second would be lost.
  f.services->authenticate([](bool) { throw std::runtime_error("boom"); });
  f.services->authenticate(after.callback());
  f.frames(1);
  EXPECT_EQ(after.result(), true);
  EXPECT_TRUE(f.log().contains("boom"));
}

TEST(GameServices, ACompletionMayStartTheNextOperation) {
  ServicesFixture f;
  f.services->activate();
  Outcome report;
  long long reportedIn = -1;
  f.services->authenticate([&](bool ok) {
    // The service already counts as signed in while this completion runs; otherwise the report
    // inside it would be refused.
    ASSERT_TRUE(ok);
    // Started while frame 1 is delivering, this waits for frame 2. Delivery must leave operations
    // added meanwhile for the next frame.
    f.services->reportScore(5, "points", [&](bool done) {
      report.results.push_back(done);
      reportedIn = f.engine->clock().frameCount;
    });
  });
  f.frames(1);
  EXPECT_FALSE(report.delivered());
  f.frames(1);
  EXPECT_EQ(report.result(), true);
  EXPECT_EQ(reportedIn, 2);
}

TEST(GameServices, CompletionsStillHeldAtQuitAreDropped) {
  ServicesFixture f;
  f.services->activate();
  Outcome o;
  f.services->authenticate(o.callback());
  // The completion is still waiting at this point. It writes into o, which is destroyed before the
  // fixture, so running it during teardown would touch a dead object.
  f.engine->shutdown();
  f.frames(1);
  EXPECT_FALSE(o.delivered());
}

}  // namespace
}  // namespace pz::test
