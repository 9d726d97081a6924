/*
 * Scales a reference size to the window and converts between canvas coordinates, with y up, and
 * window coordinates, with y down.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace pz {

CanvasSpace CanvasSpace::fit(Vec2 window, Vec2 reference) {
  CanvasSpace s;
  if (reference.x <= 0 || reference.y <= 0 || window.x <= 0 || window.y <= 0) {
    s.size = reference;
    s.origin = {0, reference.y};
    return s;
  }
  // The smaller ratio keeps the whole reference area visible: 800x600 in a 1600x900 window gives
  // scale 1.5 and a canvas about 1067 by 600.
  s.scale = std::min(window.x / reference.x, window.y / reference.y);
  s.size = {window.x / s.scale, window.y / s.scale};
  s.origin = {0, window.y};
  return s;
}

// max.y becomes the top edge because y flips.
Rect CanvasSpace::toWindow(Vec2 min, Vec2 max) const {
  return {origin.x + min.x * scale, origin.y - max.y * scale, (max.x - min.x) * scale, (max.y - min.y) * scale};
}

Vec2 CanvasSpace::toCanvas(Vec2 p) const {
  if (scale == 0) return {};
  return {(p.x - origin.x) / scale, (origin.y - p.y) / scale};
}

void Canvas::awake() {
  if (UISystem* ui = engine().get<UISystem>()) ui->track(*this);
}

bool Canvas::isRoot() const {
  for (GameObject* o = transform().parent(); o; o = o->transform().parent())
    if (o->getComponent<Canvas>()) return false;
  return true;
}

}  // namespace pz
