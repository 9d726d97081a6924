#pragma once
// UISystem: the widgets. Each frame, after input is read, it lays out every canvas, finds the
// control under the pointer, and hands it presses, drags and clicks (a click is a press and a
// release over the same control); it gives and takes the keyboard focus of input fields and feeds
// the focused one the frame's typing. It draws the canvases over the world through the drawing
// system's overlay hook.
//
// Widgets never swallow the pointer: the world sees every press, also over a button (the game's
// tools rely on it). Code that wants to know asks pointerOverWidget().

#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/render/draw2d.h"
#include "engine/render/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_frame.h"

namespace pz {

class Engine;
class GameObject;
class Component;
class InputField;
class RenderSystem;
class Selectable;
class Text;

class UISystem : public System, public OverlayDrawer {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  void beginFrame(Engine& engine) override;
  /// Detaches from the drawing system.
  void shutdown(Engine& engine) override;
  void drawOverlay(Draw2D& draw) override;
  int overlayOrder() const override { return 100; }

  /// Whether a widget (an image or text that takes the pointer, or a control) was under the
  /// pointer when this frame's input was read.
  bool pointerOverWidget() const { return overWidget_; }
  /// The control under the pointer this frame (null when none, or not interactable).
  Component* hoveredControl() const { return hovered_.get(); }

  /// Where obj is on the window, in pixels (origin top-left); nothing when it is not an active
  /// object under an active root canvas. Applies the layout groups above it first.
  std::optional<Rect> screenRectOf(GameObject& obj);
  /// obj's frame in its canvas's units; nothing as for screenRectOf.
  std::optional<UiFrame> frameOf(GameObject& obj);
  /// A window point in the units of obj's canvas.
  std::optional<Vec2> canvasPointOf(GameObject& obj, Vec2 screen);
  /// The mapping of a root canvas onto the current window; nothing for a world canvas while no
  /// camera sees the world.
  std::optional<CanvasSpace> spaceOf(const Canvas& canvas) const;
  /// A root canvas's own frame: the whole window for a screen canvas, its RectTransform around its
  /// pivot for a world canvas.
  static UiFrame rootFrame(const Canvas& canvas, const CanvasSpace& space);

  /// The input field with keyboard focus, or null.
  InputField* focusedField() const;
  /// Moves keyboard focus (null: none); the field losing it runs its end-of-edit notification.
  void setFocus(InputField* field);
  /// The character boundary of field's text nearest a window point's x, as the field was laid out
  /// this frame; nothing when its text is not on a canvas or there is no drawing system to measure.
  std::optional<std::size_t> fieldByteAt(InputField& field, Vec2 screen);

  /// Makes a canvas known (Canvas::awake calls this).
  void track(Canvas& canvas);
  /// The window's size in pixels (1280 × 720 without a drawing system).
  Vec2 windowSize() const;

  /// One widget met on a walk over the canvases (internal to the walk and its visitors).
  struct Item {
    Ref<GameObject> obj;
    Rect rect;  ///< window pixels
    UiFrame frame;
    float pixelsPerUnit;  ///< window pixels per own unit, vertically (text size)
  };
  class Walker;

 private:
  std::vector<Canvas*> rootCanvases();
  void walk(GameObject& obj, const UiFrame& frame, const CanvasSpace& space, Walker& walker);
  void walkAll(Walker& walker);
  void handlePointer(Engine& engine, const std::vector<Item>& items);
  void handleTyping(Engine& engine);
  void applyStates(const std::vector<Item>& items);
  void drawItem(Draw2D& draw, const Item& item);
  void drawCaret(Draw2D& draw, InputField& field, const Item& fieldItem);
  /// Where field's text line starts and sits in box, measured with text.
  struct CaretLine {
    float left, top, height;
    int size;
  };
  static CaretLine caretLine(TextRenderer& text, InputField& field, const Item& box);
  void attachOverlay();

  Engine& engine_;
  RenderSystem* overlayHost_ = nullptr;
  std::vector<Ref<Canvas>> canvases_;
  Ref<Component> hovered_, pressed_, focused_;
  bool overWidget_ = false;
  std::optional<Item> caretText_;  // the focused field's text, as last walked
  std::vector<Item> walked_;       // every widget, as walked at the start of this frame
};

/// The first control on obj (a component that is a Selectable), or null.
Selectable* selectableOn(GameObject& obj);

}  // namespace pz
