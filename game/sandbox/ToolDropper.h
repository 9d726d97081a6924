#pragma once
// ToolDropper: on desktops the tool bar drops into view while the pointer is near the top of the
// view (with hysteresis) and goes back up when it leaves; on every other device it stays shown.

#include "engine/core/component.h"

namespace pz {
class Animator;
}

namespace pz::game {

class ToolDropper : public ComponentOf<ToolDropper> {
 public:
  CRef<Animator> animator;      ///< the tool bar's; states "openToolbar", "closeToolbar", "idleOpenTooblar"
  bool enabledToolbar = false;  ///< the bar is dropped down

  void fields(Fields& f) override;
  void update() override;
  /// Whether world point p is in the drop zone; its lower edge is lower while the bar is open.
  static bool inDropZone(Vec2 p, bool open);

 private:
  void play(const char* state);
};

void registerToolDropper();

}  // namespace pz::game
