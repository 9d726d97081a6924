/*
 * Runs the countdown and score display of a points game. A repeating tick lowers the seconds left
 * and, once they have run out, opens the result panel; the per-frame update redraws the time and
 * score labels from the same fields, so the tick leaves those labels alone. Scored points are also
 * gathered into a sum that update floats up at intervals. The leaderboard buttons work separately
 * from the countdown and use the score as it stands when pressed.
 */
#include "game/modes/PointReader.h"
#include "game/behaviours/Fleeting.h"
#include "game/progress/Toast.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/services/game_services.h"
#include "engine/render/animator.h"
#include "engine/ui/text.h"

namespace pz::game {

void PointReader::fields(Fields& f) {
  f("leaderboard", leaderboard)("points", points)("time", time)("finishingQuote", finishingQuote)("arraymsg", arraymsg)(
      "PointsVal", PointsVal)("TimeLeft", TimeLeft)("MaxTime", MaxTime)("TimeUp", TimeUp)("animator", animator);
}

void PointReader::start() {
  TimeLeft = MaxTime;
  invokeRepeating([this] { Subtract(); }, 1, 1);
}

void PointReader::floatPoints(int p, Vec2 at) {
  floatSum_ += p;
  floatAt_ = at;
}

void PointReader::update() {
  // Uses unscaled time, so slow motion does not stretch the gap. After a quiet spell, hits at 0,
  // 0.1 and 0.2 s give one float for the first and a single sum for the other two at about 0.3 s.
  if (floatSum_ > 0 && engine().clock().unscaledTime - lastFloat_ >= kFloatEvery) {
    floatWords(engine(), floatAt_, "+" + std::to_string(floatSum_), {1, 0.86f, 0.3f, 1});
    lastFloat_ = engine().clock().unscaledTime;
    floatSum_ = 0;
  }
  if (!points || !time) {
    // Report once: a label missing from the scene would otherwise fill the log every frame.
    authoringFault("the points or time label is not set", true);
    return;
  }
  time->setText(timeText(TimeLeft));
  points->setText(scoreText(PointsVal) + " :Points");
}

void PointReader::Subtract() {
  if (TimeLeft > 0) {
    --TimeLeft;
    return;
  }
  // With MaxTime 60, tick 60 brings TimeLeft to 0 and returns; tick 61 shows the panel. The ticks
  // go on after that, and TimeUp keeps the panel from being played again.
  if (!TimeUp) showEnd();
  TimeUp = true;
}

void PointReader::showEnd() {
  if (animator) animator->play("paneldown");
  else authoringFault("no animator for the result panel");
  if (arraymsg.empty()) {
    authoringFault("no finishing lines");
    return;
  }
  const std::string& line =
      arraymsg[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(arraymsg.size())))];
  if (finishingQuote) finishingQuote->setText(finishingLine(line, PointsVal));
  else authoringFault("no finishing quote label");
}

void PointReader::ShowLB() {
  auto* services = engine().get<GameServices>();
  if (!services) {
    authoringFault("no game services");
    return;
  }
  services->showLeaderboard(leaderboard);
}

void PointReader::UploadLB() {
  auto* services = engine().get<GameServices>();
  if (!services || !services->isAuthenticated()) return;
  // The completion comes in a later frame, possibly after this scene is gone: it holds only the
  // engine, which outlives every scene.
  Engine* e = &engine();
  services->reportScore(static_cast<long long>(PointsVal), leaderboard, [e](bool success) {
    e->log().info(success ? "Update Score Success" : "Update Score Fail");
    Toast::show(*e, success ? "Score sent" : "Could not send the score");
  });
}

std::string PointReader::scoreText(float score) {
  char buffer[32];
  // 1234567 prints in full, while 12345678 needs eight digits and becomes 1.234568E+07.
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(score));
  return buffer;
}

std::string PointReader::timeText(int timeLeft) {
  if (timeLeft > 3) return "Time Left: " + std::to_string(timeLeft);
  return "Time Left: <color=red>" + std::to_string(timeLeft) + "</color>";
}

std::string PointReader::finishingLine(std::string line, float score) {
  static constexpr std::string_view kMarker = "%points%";
  const std::string value = scoreText(score);
  // The search resumes behind the inserted text, so a replacement is not scanned again: in the
  // default line the marker at position 14 becomes "42" and the search goes on from 16.
  for (std::size_t at = line.find(kMarker); at != std::string::npos; at = line.find(kMarker, at + value.size()))
    line.replace(at, kMarker.size(), value);
  return line;
}

void registerPointReader() {
  ComponentRegistry::global()
      .add<PointReader>("PointReader")
      .method("ShowLB", &PointReader::ShowLB)
      .method("UploadLB", &PointReader::UploadLB)
      .method("Subtract", &PointReader::Subtract);
}

}  // namespace pz::game
