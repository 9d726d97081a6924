#pragma once
// The game clock. Scaled time runs at timeScale; fixed steps are always fixedDeltaTime of scaled time.

namespace pz {

struct Clock {
  double time = 0;                    ///< scaled seconds since start
  double unscaledTime = 0;            ///< real seconds since start
  double fixedTime = 0;               ///< scaled time of the last fixed step
  float deltaTime = 0;                ///< this frame's scaled frame time, seconds
  float unscaledDeltaTime = 0;        ///< this frame's real frame time (capped), seconds
  float fixedDeltaTime = 0.02f;       ///< length of one physics step, seconds
  float timeScale = 1;                ///< 1 normal, 0.3 slow, 0.0000001 stopped
  float maximumDeltaTime = 1.0f / 3;  ///< cap on one frame's real time
  int maxFixedStepsPerFrame = 8;      ///< keeps a slow frame from spiralling
  long long frameCount = 0;           ///< frames begun so far
};

}  // namespace pz
