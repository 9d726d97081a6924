#pragma once
// The widget kinds: Canvas, RectTransform, Text, Image, Button, Toggle, Slider, InputField,
// VerticalLayoutGroup, and the demo scene's WidgetDemo.

namespace pz {

/// Registers the widget kinds with ComponentRegistry::global(); safe to call more than once.
void registerUiComponents();

}  // namespace pz
