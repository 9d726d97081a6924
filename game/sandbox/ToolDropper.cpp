/*
 * Tracks whether the pointer is in a zone at the top of the view and plays an animator state when
 * that changes. enabledToolbar carries the answer from frame to frame and also picks the zone's
 * lower edge.
 */
#include "game/sandbox/ToolDropper.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/render/animator.h"
#include "game/common/pointer.h"

namespace pz::game {

void ToolDropper::fields(Fields& f) { f("animator", animator)("enabledToolbar", enabledToolbar); }

bool ToolDropper::inDropZone(Vec2 p, bool open) {
  // At height 4 an open bar stays open but a closed one does not open, so a pointer near the edge
  // cannot make it flicker.
  const float bottom = open ? 3.74f : 4.67f;
  return p.x >= -2.78f && p.x <= 2.78f && p.y <= 6 && p.y >= bottom;
}

void ToolDropper::play(const char* state) {
  if (animator) animator->play(state);
  else authoringFault("no animator");
}

void ToolDropper::update() {
  if (engine().deviceType() != DeviceType::Desktop) {
    play("idleOpenTooblar");
    return;
  }
  if (inDropZone(pointerWorldPoint(engine()).xy(), enabledToolbar)) {
    if (!enabledToolbar) {
      enabledToolbar = true;
      play("openToolbar");
    }
    return;
  }
  // The flag is tested before it is cleared, so the closing state is played once per exit.
  if (enabledToolbar) play("closeToolbar");
  enabledToolbar = false;
}

void registerToolDropper() { ComponentRegistry::global().add<ToolDropper>("ToolDropper"); }

}  // namespace pz::game
