#pragma once
// Selectable: what the controls (Button, Toggle, Slider, InputField) share. The widget system
// finds the control under the pointer, tells it about presses, drags and clicks, and colours its
// target graphic for its state. A control kind derives from its ComponentOf base and from this:
//
//   class Button : public ComponentOf<Button>, public Selectable { ... };

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace pz {

class UISystem;

/// The state colours a control lays over its target graphic.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void fields(Fields& f) {
    f("normalColor", normalColor)("highlightedColor", highlightedColor)("pressedColor", pressedColor)("disabledColor",
                                                                                                      disabledColor);
  }
};

/// The pointer as a control sees it.
struct PointerEvent {
  Vec2 screen;   ///< window pixels
  UISystem& ui;  ///< for placing the pointer in other widgets' rectangles
};

class Selectable {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  virtual ~Selectable() = default;

  bool interactable = true;
  CRef<Image> targetGraphic;  ///< none: the Image on the control's own object, if any
  ColorBlock colors;

  /// The component this control is.
  virtual Component& component() = 0;
  /// True while it answers the pointer: interactable, enabled and active.
  bool isInteractable();

  // -- what the widget system calls -------------------------------------------------------------
  virtual void pointerDown(const PointerEvent&) {}  ///< the primary button went down over it
  virtual void pointerDrag(const PointerEvent&) {}  ///< the button is still held (each frame)
  virtual void pointerClick() {}                    ///< pressed and released over it
  /// Brings its pictures and texts up to date with its values (each frame, before drawing).
  virtual void refreshVisuals() {}
  /// Colours the target graphic for state.
  void applyState(State state);

 protected:
  void selectableFields(Fields& f) {
    f("interactable", interactable)("targetGraphic", targetGraphic)("colors", colors);
  }
};

}  // namespace pz
