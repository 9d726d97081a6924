// Points mode in the real points scene: impact scoring, the timer and labels, the result panel,
// the freeze, and the leaderboard upload.

#include <gtest/gtest.h>

#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/services/game_services.h"
#include "engine/render/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/modes/PointReader.h"
#include "game/modes/PointSender.h"
#include "game/progress/Toast.h"
#include "tests/game/modes/mode_scene.h"

namespace pz::test {
namespace {

using game::PointReader;
using game::PointSender;

// Scores by handing contacts to the doll's PointSender components, which add to the one
// PointReader of the scene, then reads the result from the labels, the panel's animator, the log
// and the leaderboard service. Nothing moves on until frames run, so the tests act, run frames or
// seconds, and then check. Tests about the panel's buttons write PointsVal directly instead of
// earning it. The last group does without the scene: HandBuilt wires a reader to a few parts in a
// bare engine, so that the text chosen and the number format can be pinned exactly.
class Points : public ::testing::Test {
 protected:
  SandboxWorld s{modeScene("Worlds/Points")};
  // Looked up in the scene that s loads, so s has to stay declared above it. After a reload of the
  // scene it still refers to the first reader, and the new one has to be looked up again.
  PointReader& reader = s.on<PointReader>("Points");

  /// A contact beginning on body at relative speed speed (straight down).
  void impact(PointSender& sender, float speed) {
    // Physics is bypassed: the contact carries a relative velocity and default values for the
    // rest, so the speed that reaches the sender is exact.
    Collision2D c;
    c.relativeVelocity = {0, -speed};
    sender.onCollisionEnter(c);
  }
  std::string label(const std::string& path) { return s.on<Text>(path).text; }
};

TEST_F(Points, ImpactsScoreTheWholeSpeedTimesMultFromFiveOn) {
  PointSender& torso = s.on<PointSender>("Doll");
  struct Case {
    float speed, mult, points;
  };
  // The threshold of five applies after the multiplication and the fraction is then dropped: 2.6 x
  // 2 = 5.2 earns 5, 2.4 x 2 = 4.8 earns nothing, and 7.9 earns 7.
  for (Case c : {Case{4.99f, 1, 0}, Case{5.0f, 1, 5}, Case{7.9f, 1, 7}, Case{2.6f, 2, 5}, Case{2.4f, 2, 0},
                 Case{120.6f, 1, 120}}) {
    SCOPED_TRACE(testing::Message() << c.speed << " x" << c.mult);
    torso.mult = c.mult;
    // The score adds up over the cases, so each one is judged by its difference from here.
    const float before = reader.PointsVal;
    impact(torso, c.speed);
    EXPECT_EQ(reader.PointsVal - before, c.points);
  }
  EXPECT_GE(s.logLines("[info] 4.99"), 1) << "each impact speed goes to the log";
}

TEST_F(Points, EveryDollPartScoresAndTheHeadCountsDouble) {
  for (const char* part : {"Doll", "Doll/head", "Doll/upperArmL", "Doll/upperLegR/lowerLegR"}) {
    SCOPED_TRACE(part);
    // The parts must share this one reader; a part wired to another would score without the label
    // or the panel knowing.
    EXPECT_EQ(s.on<PointSender>(part).reader.get(), &reader);
  }
  EXPECT_EQ(s.on<PointSender>("Doll/head").mult, 2);
  impact(s.on<PointSender>("Doll/head"), 10);
  EXPECT_EQ(reader.PointsVal, 20);
}

TEST_F(Points, ADollThrownAtTheGroundScores) {
  auto& torso = *s.scene().find("Doll")->getComponent<Rigidbody2D>();
  // Here the contact comes from the physics step, so this also covers the way from a real
  // collision to the sender.
  torso.setVelocity({0, -40});
  s.frames(30);
  EXPECT_GE(reader.PointsVal, 5);
  EXPECT_EQ(reader.PointsVal, static_cast<float>(static_cast<long long>(reader.PointsVal))) << "whole numbers only";
}

TEST_F(Points, TheTimeLabelCountsDownAndTurnsRedFromThree) {
  ASSERT_EQ(reader.MaxTime, 60);
  EXPECT_EQ(label("Canvas/Time"), "Time Left: 60");
  EXPECT_EQ(label("Canvas/Score"), "0 :Points");
  struct Case {
    float at;
    std::string time;
  };
  // The label is 60 less the whole seconds passed: at 56.5 s it is 60 - 56 = 4, and at 57.5 s it
  // is 3 and turns red. The half seconds keep each reading well away from a tick.
  for (const Case& c :
       {Case{1.5f, "Time Left: 59"}, Case{56.5f, "Time Left: 4"}, Case{57.5f, "Time Left: <color=red>3</color>"},
        Case{60.5f, "Time Left: <color=red>0</color>"}}) {
    // The cases are absolute clock times, and the wait is what is still missing, so they must stay
    // in rising order.
    s.seconds(c.at - s.engine().clock().time);
    EXPECT_EQ(label("Canvas/Time"), c.time) << "at " << c.at << " s";
  }
  EXPECT_FALSE(reader.TimeUp) << "0 shows for one second";
  EXPECT_EQ(s.on<Text>("Canvas/Time").richText, true) << "the markup shows as colour";
}

TEST_F(Points, OneTickAfterZeroThePanelComesDownWithTheScore) {
  auto& panel = s.on<Animator>("Canvas/ResultPanel");
  // Taken before the panel moves, as the reference for how far it has come down.
  const float hiddenY = s.scene().find("Canvas/ResultPanel")->transform().localPosition().y;
  s.seconds(60.5f);
  EXPECT_EQ(panel.currentState(), "");
  // This second crosses the tick at 61 s, the one after the label reached 0.
  s.seconds(1);
  EXPECT_TRUE(reader.TimeUp);
  EXPECT_EQ(panel.currentState(), "paneldown");
  const std::string quote = label("Canvas/ResultPanel/Quote");
  bool fromTheList = false;
  // The test does not fix which line is picked, so it accepts any entry of the list once the score
  // has been put in.
  for (const std::string& line : reader.arraymsg)
    fromTheList |= quote == PointReader::finishingLine(line, reader.PointsVal);
  EXPECT_TRUE(fromTheList) << quote;
  EXPECT_EQ(quote.find("%points%"), std::string::npos) << quote;
  s.seconds(1);
  EXPECT_LT(s.scene().find("Canvas/ResultPanel")->transform().localPosition().y, hiddenY - 500) << "it came down";
  EXPECT_EQ(label("Canvas/Score"), PointReader::scoreText(reader.PointsVal) + " :Points");
  // Later ticks change nothing.
  s.seconds(2);
  EXPECT_EQ(label("Canvas/ResultPanel/Quote"), quote);
}

TEST_F(Points, AfterTheEndImpactsEarnNothingAndTheDollFreezes) {
  // Half a second past the tick that ends the game.
  s.seconds(61.5f);
  ASSERT_TRUE(reader.TimeUp);
  const float score = reader.PointsVal;
  // While the game runs, this hit would add 50.
  impact(s.on<PointSender>("Doll"), 50);
  EXPECT_EQ(reader.PointsVal, score);
  for (const char* part : {"Doll", "Doll/head", "Doll/upperLegL/lowerLegL"}) {
    auto* body = s.scene().find(part)->getComponent<Rigidbody2D>();
    EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::FreezeAll) << part;
  }
  const Vec3 at = s.scene().find("Doll")->transform().position();
  // A body that was merely at rest would fly off with this speed; the frozen constraints have to
  // hold it.
  s.scene().find("Doll")->getComponent<Rigidbody2D>()->setVelocity({0, 30});
  s.frames(10);
  EXPECT_NEAR(s.scene().find("Doll")->transform().position().y, at.y, 1e-3) << "it stops where it is";
}

TEST_F(Points, UploadReportsTheScoreToThePointsBoardEachPress) {
  GameServices& services = *s.engine().get<GameServices>();
  ASSERT_TRUE(services.isAuthenticated());
  reader.PointsVal = 1234;
  auto& upload = s.on<Button>("Canvas/ResultPanel/Upload");
  // Each click makes a report of its own, so two clicks must leave two equal entries on the board
  // and not one.
  upload.click();
  upload.click();
  EXPECT_EQ(s.logLines("Update Score"), 0) << "the report completes later";
  s.frames(3);
  const auto top = services.topScores("points", 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].score, 1234);
  EXPECT_EQ(top[1].score, 1234);
  EXPECT_EQ(s.logLines("Update Score Success"), 2);
  EXPECT_EQ(s.scene().find("CanvasAch")->getComponent<game::Toast>()->showing(), "Score sent");
}

TEST_F(Points, EachScoringHitFloatsItsPointsOverThePartAndTheyGo) {
  PointSender& head = s.on<PointSender>("Doll/head");
  // A speed of 2 on the head makes 2 x 2 = 4, which is below five.
  impact(head, 2);  // too soft to score: nothing floats
  s.frames(1);
  EXPECT_EQ(s.scene().find("Floating +4"), nullptr);
  impact(head, 6);
  s.frames(1);
  // The object's name carries the points after the multiplication, 6 x 2 = 12, so the lookup
  // checks the amount as well.
  GameObject* floating = s.scene().find("Floating +12");
  ASSERT_NE(floating, nullptr) << "a head hit counts double, and says so";
  const Vec3 at = floating->transform().position();
  const Vec3 headAt = head.transform().position();
  EXPECT_NEAR(at.x, headAt.x, 0.01f);
  EXPECT_GT(at.y, headAt.y) << "over the doll";
  s.frames(20);
  EXPECT_GT(floating->transform().position().y, at.y) << "it rises";
  s.seconds(1);
  // Looked up by name again, because the pointer from before may no longer be used once the object
  // is gone.
  EXPECT_EQ(s.scene().find("Floating +12"), nullptr) << "and goes";
  // A tumble of many hits at once floats up as one sum, not a cloud of numbers.
  for (const char* part : {"Doll", "Doll/upperArmL", "Doll/upperLegR"}) impact(s.on<PointSender>(part), 10);
  // Three hits of 10 on parts that count once, all before this frame, must come out as one +30.
  s.frames(1);
  EXPECT_NE(s.scene().find("Floating +30"), nullptr);
  EXPECT_EQ(s.scene().find("Floating +10"), nullptr);
}

TEST_F(Points, TheLeaderboardButtonShowsTheUploadedScoreInTheList) {
  reader.PointsVal = 321;
  s.on<Button>("Canvas/ResultPanel/Upload").click();
  s.frames(3);
  s.on<Button>("Canvas/ResultPanel/ShowLeaderboard").click();
  s.frames(1);
  GameObject* rows = s.scene().find("Canvas/Leaderboard/Rows");
  ASSERT_NE(rows, nullptr);
  std::string shown;
  for (GameObject* row : rows->transform().children())
    if (!row->pendingRemoval()) shown += row->getComponent<Text>()->text + "\n";
  EXPECT_NE(shown.find("321"), std::string::npos) << shown;
}

TEST_F(Points, PlayAgainStartsANewGameWithScoreZero) {
  reader.PointsVal = 90;
  s.seconds(5);
  s.on<Button>("Canvas/ResultPanel/Again").click();
  s.frames(2);
  auto& fresh = s.on<PointReader>("Points");
  // One line is from the fixture's own load and the second from the button.
  EXPECT_EQ(s.logLines("loading scene Worlds/Points"), 2) << "the scene was loaded again";
  // Five seconds had passed in the old game, so a full time left shows that the countdown was not
  // carried over.
  EXPECT_EQ(fresh.TimeLeft, fresh.MaxTime);
  EXPECT_FALSE(fresh.TimeUp);
  EXPECT_LT(fresh.PointsVal, 90);
}

TEST(PointsUpload, WithoutSignInNothingIsReported) {
  TestEngine t;  // not booted: nobody signed in
  t.loadScene("Worlds/Points");
  auto* reader = t->scene().find("Points")->getComponent<PointReader>();
  reader->PointsVal = 77;
  // Called directly, with the same three frames to finish as in the signed-in test, so an empty
  // board is not just a report still under way.
  reader->UploadLB();
  t.frames(3);
  EXPECT_TRUE(t->get<GameServices>()->topScores("points", 10).empty());
  EXPECT_FALSE(t->log().contains("Update Score"));
}

// ---- a reader built by hand -----------------------------------------------------------------------

struct HandBuilt {
  TestEngine t;
  PointReader* reader = nullptr;
  Text* quote = nullptr;
  Animator* animator = nullptr;

  explicit HandBuilt(int maxTime) {
    GameObject& o = t->scene().create("Reader");
    quote = &t->scene().create("Quote").addComponent<Text>();
    animator = &t->scene().create("Panel").addComponent<Animator>();
    // The reader starts this state by name, so the bare animator needs an entry called paneldown.
    animator->states.push_back({.name = "paneldown", .length = 0.5f});
    reader = &o.addComponent<PointReader>();
    // The parts are wired before the first frame runs, so the reader finds them when it starts.
    // The points and time labels are left unset on purpose; one test expects the log line about
    // them.
    reader->MaxTime = maxTime;
    reader->finishingQuote.reset(quote);
    reader->animator.reset(animator);
  }
};

TEST(PointReaderAlone, WithMaxTimeZeroThePanelComesDownOnTheFirstTick) {
  HandBuilt h(0);
  h.reader->PointsVal = 42;
  // 55 frames are 0.92 s, just short of the first tick, and the 10 that follow make 1.08 s, just
  // past it.
  h.t.frames(55);
  EXPECT_FALSE(h.reader->TimeUp);
  h.t.frames(10);
  EXPECT_TRUE(h.reader->TimeUp);
  EXPECT_EQ(h.animator->currentState(), "paneldown");
  EXPECT_EQ(h.quote->text, "Well, I guess 42 points is decently high.");
  EXPECT_TRUE(h.t->log().contains("PointReader on Reader: the points or time label is not set"))
      << "missing labels are reported";
}

TEST(PointReaderAlone, EveryMarkerInALineIsReplaced) {
  HandBuilt h(0);
  // With a single line in the list, the choice is certain and the text can be compared whole.
  h.reader->arraymsg = {"%points%! I said %points%."};
  h.reader->PointsVal = 7;
  h.t.frames(65);
  EXPECT_EQ(h.quote->text, "7! I said 7.");
}

TEST(PointReaderAlone, ScoresShowInGeneralNumberFormat) {
  struct Case {
    float score;
    const char* text;
  };
  // Seven digits are written out, and the eighth brings the exponent: 9999999 stays as it is,
  // 10000000 becomes 1E+07. The scores are whole numbers below 2^24, which a float holds exactly,
  // so the cases test the format and not rounding.
  for (Case c :
       {Case{0, "0"}, Case{42, "42"}, Case{1234567, "1234567"}, Case{9999999, "9999999"}, Case{10000000, "1E+07"}}) {
    EXPECT_EQ(PointReader::scoreText(c.score), c.text);
  }
}

}  // namespace
}  // namespace pz::test
