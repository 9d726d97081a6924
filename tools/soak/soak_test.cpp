// The soak's plan, script and judgement: every scene of the menu gets its turn, the game is never
// told to quit, the same seed makes the same run, and each kind of fault in a log is found.
#include <gtest/gtest.h>

#include <sstream>

#include "soak.h"

namespace pz::soak {
namespace {

// Reads the real content under PZ_SOURCE_DIR, so renaming a button there can fail these tests. A
// failed read is recorded with its reason but does not stop the test; the caller goes on with an
// empty plan.
Plan contentPlan() {
  std::string error;
  auto plan = readPlan(std::filesystem::path(PZ_SOURCE_DIR) / "content", error);
  EXPECT_TRUE(plan) << error;
  return plan.value_or(Plan{});
}

TEST(SoakPlan, TheMenuOpensEverySceneAndNothingQuits) {
  const Plan plan = contentPlan();
  for (const char* button :
       {"Canvas/Buttons/Play", "Canvas/Buttons/Tutorial", "Canvas/Buttons/Chamber", "Canvas/Buttons/Custom",
        "Canvas/Buttons/Points", "Canvas/Buttons/Settings", "Canvas/Buttons/Achievements", "Canvas/Buttons/Controls"})
    EXPECT_NE(std::find(plan.menuButtons.begin(), plan.menuButtons.end(), button), plan.menuButtons.end()) << button;
  // Clicking Exit would end a run early, so it has to stay out of the buttons the script opens
  // scenes with.
  EXPECT_EQ(std::find(plan.menuButtons.begin(), plan.menuButtons.end(), "Canvas/Buttons/Exit"), plan.menuButtons.end());
  for (const char* back : {"Canvas/Back", "Canvas/Skip", "Canvas/Menu", "Canvas/Left/Leave"})
    EXPECT_NE(std::find(plan.wayBack.begin(), plan.wayBack.end(), back), plan.wayBack.end()) << back;
  EXPECT_NE(std::find(plan.widgets.begin(), plan.widgets.end(), "Canvas/buttonRight"), plan.widgets.end());
  // A piece placed from a template is clicked where the scene puts it, never at a path no scene has.
  EXPECT_NE(std::find(plan.widgets.begin(), plan.widgets.end(), "Canvas/PaintPanel/Confirm"), plan.widgets.end());
  // The same button without its scene prefix: a click on this path would find no object, so the
  // template's own path must not reach the plan beside the full one.
  EXPECT_EQ(std::find(plan.widgets.begin(), plan.widgets.end(), "PaintPanel/Confirm"), plan.widgets.end());
  EXPECT_EQ(std::find(plan.widgets.begin(), plan.widgets.end(), "Back"), plan.widgets.end());
}

TEST(SoakScript, SameSeedSameScriptAndEveryPhaseOpensTheNextScene) {
  const Plan plan = contentPlan();
  const long long phase = 600;
  // One phase for each menu button, so every scene gets exactly one turn; eight buttons would give
  // 8 * 600 = 4800 frames.
  const long long frames = phase * static_cast<long long>(plan.menuButtons.size());
  const std::string a = makeScript(plan, 7, frames, phase);
  EXPECT_EQ(a, makeScript(plan, 7, frames, phase));
  EXPECT_NE(a, makeScript(plan, 8, frames, phase));
  // The newline in the search pins the end of the path, so a button whose path merely begins with
  // this one does not count.
  for (const std::string& button : plan.menuButtons)
    EXPECT_NE(a.find("click " + button + "\n"), std::string::npos) << button;
  // This searches the whole text, so the word must not turn up in a path or in typed text either.
  EXPECT_EQ(a.find("quit"), std::string::npos);
  // Every line is within the run, and every key pressed is let go.
  std::istringstream in(a);
  int downs = 0, ups = 0;
  for (std::string l; std::getline(in, l);) {
    // Blank lines and # lines carry no frame number, and std::stoll would throw on them.
    if (l.empty() || l[0] == '#') continue;
    // std::stoll stops at the first character after the number, so it reads just the frame that
    // starts the line.
    EXPECT_LE(std::stoll(l), frames) << l;
    downs += l.find(" key down ") != std::string::npos;
    ups += l.find(" key up ") != std::string::npos;
  }
  // Without this lower bound, a script with no key input would pass the next check as 0 == 0.
  EXPECT_GT(downs, 100);
  // Compares totals only; neither the order nor the pairing of each single key is checked.
  EXPECT_EQ(downs, ups);
}

// Builds a log that judge() passes. Entry 0 is the loading line, window i sits at entry i + 1, and
// the world hash line closes the log. The cases below rely on this layout: entry 9 is window 8,
// frames 481-540.
std::vector<std::string> healthyLog(int windows, double ms = 1.0, long long rssKb = 200000) {
  std::vector<std::string> log = {"[info] loading scene Boot"};
  for (int i = 0; i < windows; ++i) {
    char l[200];
    std::snprintf(l, sizeof l, "[info] frame stats: frames %d-%d mean %.3f ms max 3.000 ms rss %lld kB objects 10",
                  i * 60 + 1, i * 60 + 60, ms, rssKb);
    log.push_back(l);
  }
  log.push_back("[info] world hash: 0123456789abcdef");
  return log;
}

TEST(SoakJudge, EachKindOfFaultIsFoundAndAHealthyRunPasses) {
  EXPECT_TRUE(judge(healthyLog(30)).empty());

  // The label what names the case in failure output; finding is text that the first fault reported
  // must contain.
  struct Case {
    const char* what;
    std::vector<std::string> log;
    const char* finding;
  };
  std::vector<Case> cases;
  auto nanLog = healthyLog(30);
  nanLog.insert(nanLog.begin() + 5, "[info] thrown at nan m/s");
  cases.push_back({"nan", nanLog, "non-finite value at log line 6"});
  auto infLog = healthyLog(30);
  infLog.insert(infLog.begin() + 5, "[error] FixedJoint2D on Doll: anchor -inf, 2");
  cases.push_back({"inf", infLog, "non-finite value"});
  auto saidLog = healthyLog(30);
  // Holds neither nan nor inf, so the wording itself has to be recognised.
  saidLog.insert(saidLog.begin() + 7, "[error] FixedJoint2D on Doll: its anchors are not finite");
  cases.push_back({"said so", saidLog, "non-finite value at log line 8"});
  auto nanStats = healthyLog(30);
  nanStats[9] = "[info] frame stats: frames 481-540 mean nan ms max nan ms rss 200000 kB objects 10";
  cases.push_back({"nan in a stats line", nanStats, "non-finite value at log line 10"});
  auto slow = healthyLog(30);
  // Entry 12 is window 11, 11 * 60 + 1 = 661 to 720. Its 250 ms mean stands against a median of 1
  // ms.
  slow[12] = "[info] frame stats: frames 661-720 mean 250.000 ms max 400.000 ms rss 200000 kB objects 10";
  cases.push_back({"a slow stretch", slow, "frames 661-720 took 250.0 ms a frame"});
  std::vector<std::string> growing = {"[info] world hash: 1"};
  for (int i = 0; i < 30; ++i) {
    char l[200];
    // Memory climbs by 20000 kB each window, from 200000 to 780000, while frame times stay flat,
    // so growth is the only fault here.
    std::snprintf(l, sizeof l, "[info] frame stats: frames %d-%d mean 1.000 ms max 1.000 ms rss %d kB objects 10",
                  i * 60 + 1, i * 60 + 60, 200000 + i * 20000);
    growing.push_back(l);
  }
  cases.push_back({"growing memory", growing, "memory keeps growing"});
  auto noQuit = healthyLog(30);
  // Drops the world hash line, which judge() takes as the sign that the run reached its quit path.
  noQuit.pop_back();
  cases.push_back({"no quit", noQuit, "never reached its quit path"});
  for (const Case& c : cases) {
    const auto findings = judge(c.log);
    // An assert rather than an expect, because front() on an empty vector is undefined; a miss
    // here also ends the test before the remaining cases.
    ASSERT_FALSE(findings.empty()) << c.what;
    EXPECT_NE(findings.front().what.find(c.finding), std::string::npos) << c.what << ": " << findings.front().what;
  }

  // Words that hold the letters, script lines quoting typed text and a one-off memory peak are fine.
  auto fine = healthyLog(30);
  // "infinite" holds inf and "banana" holds nan, so a plain substring search would raise false
  // alarms.
  fine.insert(fine.begin() + 3, "[info] information: infinite fun in the Infirmary, banana");
  fine.insert(fine.begin() + 3, "[error] script line 12: no active object \"nan\" to click");
  // Memory jumps to 900000 kB for one window and is back at 200000 in the next, so it is a peak
  // and not growth.
  fine[20] = "[info] frame stats: frames 1141-1200 mean 1.000 ms max 3.000 ms rss 900000 kB objects 10";
  EXPECT_TRUE(judge(fine).empty()) << judge(fine).front().what;
}

// The figures quoted beside a verdict: the median of the stretches, the slowest stretch and
// frame, memory at the first and last stats line and at its peak.
TEST(SoakSummary, ReadsTheRunsFiguresFromItsStatsLines) {
  // A quit line alone gives no figures; at least one stats line is needed.
  EXPECT_FALSE(summarize({"[info] world hash: 1"}).has_value());
  const std::vector<std::string> log = {
      "[info] frame stats: frames 1-60 mean 1.000 ms max 2.000 ms rss 102400 kB objects 40",
      "[info] frame stats: frames 61-120 mean 3.000 ms max 84.500 ms rss 204800 kB objects 700",
      "[error] script line 3: no active object \"x\" to click",
      "[info] frame stats: frames 121-180 mean 2.000 ms max 5.000 ms rss 153600 kB objects 300",
      "[info] frame stats: frames 181-240 mean 0.500 ms max 1.000 ms rss 150000 kB",  // an older log's form
      "[info] world hash: 0123456789abcdef"};
  const auto s = summarize(log);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->frames, 240);
  // The means sort to 0.5, 1, 2, 3. With an even count the upper of the two middle values is
  // taken, not their average of 1.5.
  EXPECT_DOUBLE_EQ(s->medianMs, 2.0);
  EXPECT_DOUBLE_EQ(s->worstStretchMs, 3.0);
  EXPECT_EQ(s->worstFirst, 61);
  EXPECT_EQ(s->worstLast, 120);
  EXPECT_DOUBLE_EQ(s->worstFrameMs, 84.5);
  EXPECT_EQ(s->startRssKb, 102400);
  // Taken from the last stats line, which has no object count; such a line must still count
  // towards the other figures.
  EXPECT_EQ(s->endRssKb, 150000);
  EXPECT_EQ(s->peakRssKb, 204800);
  EXPECT_EQ(s->peakObjects, 700);
  // Memory is shown in units of 1024 kB without decimals: 150000 / 1024 = 146.48 prints as 146.
  EXPECT_EQ(describe(*s),
            "240 frames: median 2.000 ms a frame; worst stretch 3.00 ms a frame (frames 61-120); worst frame 84.5 ms; "
            "memory 100 MB at start, 146 MB at end, 200 MB at most; up to 700 objects");
}

}  // namespace
}  // namespace pz::soak
