#pragma once
// Slider: a value between minValue and maxValue (whole numbers only, when wholeNumbers), set by
// pressing and dragging along it. The fill rectangle's far anchor and the handle's anchors follow
// the value; the pointer is measured along the handle's parent (the slide area), or the fill's
// parent, or the slider itself. A change of value runs onValueChanged with the new value (bindings
// marked dynamic get it), then listeners.

#include <functional>
#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"

namespace pz {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public ComponentOf<Slider>, public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  SliderDirection direction = SliderDirection::LeftToRight;  ///< in content 0..3
  Ref<GameObject> fillRect;                                  ///< stretched from the start to the value
  Ref<GameObject> handleRect;                                ///< placed at the value
  std::vector<Binding> onValueChanged;                       ///< dynamic argument: the new value

  void fields(Fields& f) override {
    selectableFields(f);
    f("minValue", minValue)("maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", value)("direction", direction)(
        "fillRect", fillRect)("handleRect", handleRect)("onValueChanged", onValueChanged);
  }

  /// v limited to minValue..maxValue and rounded when wholeNumbers.
  float clampValue(float v) const;
  /// Sets the value (clamped, rounded); a real change notifies.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  /// The value as a fraction 0..1 of the range.
  float normalizedValue() const;
  void setNormalizedValue(float t);
  void addValueChangedListener(std::function<void(float)> fn) { listeners_.add(std::move(fn)); }

  Component& component() override { return *this; }
  void awake() override;
  void pointerDown(const PointerEvent& e) override { pointerDrag(e); }
  void pointerDrag(const PointerEvent& e) override;
  void refreshVisuals() override;

 private:
  Listeners<float> listeners_;
};

}  // namespace pz
