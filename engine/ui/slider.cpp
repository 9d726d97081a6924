/*
 * Turns pointer positions into a value, and the value into anchors of the fill and the handle. A
 * drag becomes a fraction of the slide area, then a value that is clamped, stored, shown and
 * announced, in that order. Both conversions use the same axis and reversal tests, so the handle
 * follows the pointer.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/bindings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace pz {

namespace {
bool vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::clampValue(float v) const {
  // The limits may be given in either order, while std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through std::clamp; it and both infinities become the lower limit.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValueWithoutNotify(float v) {
  value = clampValue(v);
  refreshVisuals();
}

void Slider::setValue(float v) {
  const float next = clampValue(v);
  // Compared after clamping, so dragging on past an end notifies nobody: at value 1 of 0..1,
  // setValue(5) returns here.
  if (next == value) return;
  setValueWithoutNotify(next);
  invokeBindings(onValueChanged, value);
  listeners_.call(value);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::awake() {
  value = clampValue(value);
  refreshVisuals();
}

void Slider::pointerDrag(const PointerEvent& e) {
  if (!isInteractable()) return;
  GameObject* area = &gameObject();
  if (GameObject* h = handleRect.get(); h && h->transform().parent()) area = h->transform().parent();
  else if (GameObject* f = fillRect.get(); f && f->transform().parent()) area = f->transform().parent();
  const auto frame = e.ui.frameOf(*area);
  const auto point = e.ui.canvasPointOf(*area, e.screen);
  if (!frame || !point) return;
  const Vec2 local = frame->fromCanvas(*point);
  const bool v = vertical(direction);
  const float lo = v ? frame->rectMin.y : frame->rectMin.x, hi = v ? frame->rectMax.y : frame->rectMax.x;
  if (hi <= lo) return;
  float t = ((v ? local.y : local.x) - lo) / (hi - lo);
  // RightToLeft with the pointer a quarter from the left gives 1 - 0.25 = 0.75.
  if (reversed(direction)) t = 1 - t;
  setNormalizedValue(t);
}

void Slider::refreshVisuals() {
  const float t = normalizedValue();
  const bool v = vertical(direction), rev = reversed(direction);
  auto setAxis = [v](Vec2& p, float x) { (v ? p.y : p.x) = x; };
  if (GameObject* f = fillRect.get())
    if (auto* r = f->getComponent<RectTransform>()) {
      // Reversed at t = 0.3, the fill runs from 0.7 to 1 and the handle sits at 0.7.
      setAxis(r->anchorMin, rev ? 1 - t : 0);
      setAxis(r->anchorMax, rev ? 1 : t);
    }
  if (GameObject* h = handleRect.get())
    if (auto* r = h->getComponent<RectTransform>()) {
      setAxis(r->anchorMin, rev ? 1 - t : t);
      setAxis(r->anchorMax, rev ? 1 - t : t);
    }
}

}  // namespace pz
