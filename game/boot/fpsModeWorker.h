#pragma once
// fpsModeWorker: the performance mode's work in a scene. Sits on the camera; when fpsMode is on
// as the scene starts it removes the camera's post-processing and makes every body of the scene
// and of every loaded template use discrete collision detection (so later copies do too).

#include "engine/core/component.h"

namespace pz::game {

class fpsModeWorker : public ComponentOf<fpsModeWorker> {
 public:
  void start() override;
  /// Every object in memory (scene objects, active or not, and loaded templates): each body
  /// switches to discrete collision detection. Bound for buttons as "FindAll".
  void FindAll();
};

void registerFpsModeWorker();

}  // namespace pz::game
