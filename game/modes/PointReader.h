#pragma once
// PointReader: one per points scene. Keeps the seconds left and the score, shows both on labels,
// and when the time is up plays the result panel's "paneldown" state with a finishing line that
// quotes the score. Its buttons send the score to the leaderboard and open the leaderboard screen.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/modes/LeaderboardsManager.h"

namespace pz {
class Animator;
class Text;
}  // namespace pz

namespace pz::game {

class PointReader : public ComponentOf<PointReader> {
 public:
  std::string leaderboard = LeaderboardsManager::leaderboard_plimzot;  ///< leaderboard identifier
  CRef<Text> points;                                                   ///< shows the score
  CRef<Text> time;                                                     ///< shows the seconds left
  CRef<Text> finishingQuote;                                           ///< the line on the result panel
  /// Finishing lines; "%points%" stands for the score.
  std::vector<std::string> arraymsg = {"Well, I guess %points% points is decently high."};
  float PointsVal = 0;      ///< the score; only ever whole numbers
  int TimeLeft = 0;         ///< seconds left
  int MaxTime = 60;         ///< length of a points game, seconds
  bool TimeUp = false;      ///< the points game is over; never turns back
  CRef<Animator> animator;  ///< plays "paneldown" on the result panel

  void fields(Fields& f) override;
  /// TimeLeft = MaxTime; Subtract every second of scaled time from one second on.
  void start() override;
  /// Writes the time and score labels.
  void update() override;

  /// Button: opens the game-services leaderboard screen of leaderboard.
  void ShowLB();
  /// Button: reports the score to leaderboard when the local user is signed in.
  void UploadLB();
  /// The once-a-second tick: counts down, then ends the game once.
  void Subtract();
  /// Shows points scored at a world point floating up there. A doll tumbling scores on many parts
  /// at once: the hits of a short spell float up as one sum, where the last of them landed.
  void floatPoints(int p, Vec2 at);
  /// Real seconds between two floating sums.
  static constexpr float kFloatEvery = 0.3f;

  /// The score in general number format (up to seven significant digits): 42 -> "42".
  static std::string scoreText(float score);
  /// "Time Left: 12", or the number in red markup from 3 down.
  static std::string timeText(int timeLeft);
  /// line with every "%points%" replaced by the score as text.
  static std::string finishingLine(std::string line, float score);

 private:
  void showEnd();
  int floatSum_ = 0;  // points waiting to float up
  Vec2 floatAt_;
  double lastFloat_ = -1e9;  // real time the last sum floated up
};

void registerPointReader();

}  // namespace pz::game
