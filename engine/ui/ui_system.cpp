/*
 * Finds where widgets lie in the window, routes pointer and text input to them, and draws them. A
 * walk goes down from each root canvas, brings controls and layout groups up to date, and hands a
 * visitor one Item per active object. At the start of a frame the walk fills a list, from which
 * the pointer is handled first, then typing, then state colours. Drawing walks the trees again
 * with a painter, so it shows changes made in between. Hovered, pressed and focused controls are
 * held as references that are checked at each use, since handlers may remove objects.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/core/utf8.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"

namespace pz {

/// What a walk over the canvases does at each widget: enter before its children, leave after.
class UISystem::Walker {
 public:
  virtual ~Walker() = default;
  virtual void enter(const Item& item) = 0;
  virtual void leave(const Item&) {}
};

namespace {

// One enabled component is enough: an Image or Text marked raycastTarget, or a control even if it
// has no picture of its own.
bool takesPointer(GameObject& obj) {
  for (auto& c : obj.components()) {
    if (!c->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycastTarget) return true;
    if (auto* txt = dynamic_cast<Text*>(c.get()); txt && txt->raycastTarget) return true;
    if (dynamic_cast<Selectable*>(c.get())) return true;
  }
  return false;
}

/// The control that answers a press on obj: the first one on obj or its ancestors.
Selectable* controlFor(GameObject* obj) {
  // The nearest enabled control ends the search even when it is not interactable, so a greyed-out
  // button inside a larger control does not pass the press outwards.
  for (; obj; obj = obj->transform().parent())
    if (Selectable* s = selectableOn(*obj)) return s->isInteractable() ? s : nullptr;
  return nullptr;
}

// A null component gives null, so callers can pass a reference's content without testing it first.
Selectable* asSelectable(Component* c) { return dynamic_cast<Selectable*>(c); }

/// The outermost canvas above obj (obj included), or null.
Canvas* rootCanvasOf(GameObject& obj) {
  Canvas* canvas = nullptr;
  // Climbs to the top without stopping, each canvas found replacing the one below it, so the
  // outermost remains.
  for (GameObject* o = &obj; o; o = o->transform().parent())
    if (Canvas* c = o->getComponent<Canvas>()) canvas = c;
  return canvas;
}

// Copies the items in walk order, parents before children. The vector is borrowed and must outlive
// the walk.
class Collector final : public UISystem::Walker {
 public:
  explicit Collector(std::vector<UISystem::Item>& out) : out_(out) {}
  void enter(const UISystem::Item& item) override { out_.push_back(item); }

 private:
  std::vector<UISystem::Item>& out_;
};

}  // namespace

Selectable* selectableOn(GameObject& obj) {
  for (auto& c : obj.components())
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && c->enabled()) return s;
  return nullptr;
}

UISystem::UISystem(Engine& engine) : engine_(engine) {
  // Canvases already in the scene (a system installed late) are picked up here; later ones
  // announce themselves from Canvas::awake.
  for (auto& obj : engine.scene().objects())
    if (Canvas* c = obj->getComponent<Canvas>()) track(*c);
}

// The drawing system may already be gone when this runs, so it is not touched here; shutdown()
// detaches from it.
UISystem::~UISystem() = default;

void UISystem::shutdown(Engine&) {
  if (overlayHost_) overlayHost_->removeOverlay(this);
  overlayHost_ = nullptr;
  // The field still gets focusLost, and Input, if present, is told to stop text input.
  setFocus(nullptr);
}

void UISystem::attachOverlay() {
  // Called every frame: it retries until a drawing system exists, then registers just once, as
  // overlayHost_ stays set.
  if (overlayHost_) return;
  if (RenderSystem* render = engine_.get<RenderSystem>()) {
    render->addOverlay(this);
    overlayHost_ = render;
  }
}

Vec2 UISystem::windowSize() const {
  if (RenderSystem* render = engine_.get<RenderSystem>()) {
    const Vec2 s = render->windowSize();
    if (s.x > 0 && s.y > 0) return s;
  }
  // Without a drawing system or with an empty window, layout still gets a size whose sides are not
  // zero.
  return {1280, 720};
}

void UISystem::track(Canvas& canvas) {
  // A canvas can be found by the constructor and also announce itself; a second entry would have
  // it walked and drawn twice.
  for (auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

std::vector<Canvas*> UISystem::rootCanvases() {
  // Dropping dead references first lets the loop below use each pointer without a null test.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> out;
  for (auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (c->enabled() && c->gameObject().activeInHierarchy() && !c->gameObject().pendingRemoval() && c->isRoot())
      out.push_back(c);
  }
  // Lower sortingOrder comes first and is therefore drawn underneath. Equal orders fall back to
  // creation order, which keeps the layering steady from frame to frame.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().creationIndex() < b->gameObject().creationIndex();
  });
  return out;
}

// ---- walking the widget trees ---------------------------------------------------------------------

void UISystem::walk(GameObject& obj, const UiFrame& frame, const CanvasSpace& space, Walker& walker) {
  // Must come before the children's frames are computed: a slider, for instance, moves the anchors
  // of its fill and handle here, and they would otherwise be placed by the old value.
  for (auto& c : obj.components())
    if (auto* s = dynamic_cast<Selectable*>(c.get())) s->refreshVisuals();
  if (auto* group = obj.getComponent<VerticalLayoutGroup>()) group->arrange(frame);
  // Text and borders are sized by the vertical scale, made positive for mirrored widgets: a space
  // scale of 2 and a frame scale of -0.5 give 1 pixel per unit.
  const Item item{&obj, space.toWindow(frame.canvasMin(), frame.canvasMax()), frame,
                  space.scale * std::abs(frame.scale.y)};
  walker.enter(item);
  // Children may be added by code during the frame but not during a walk, so the list holds.
  for (GameObject* child : obj.transform().children())
    if (child->activeSelf()) walk(*child, frame.child(*child), space, walker);
  walker.leave(item);
}

// Gives nothing for a world-space canvas while there is no main camera or its unitsPerPixel is not
// positive; such a canvas is then neither drawn nor hit.
std::optional<CanvasSpace> UISystem::spaceOf(const Canvas& canvas) const {
  if (!canvas.worldSpace) return CanvasSpace::fit(windowSize(), canvas.referenceResolution);
  Camera* camera = Camera::main(engine_.scene());
  if (!camera || camera->unitsPerPixel() <= 0) return std::nullopt;
  const Transform& t = canvas.transform();
  // With lossy scale 1 and pixelsPerUnit 100, a reference pixel is 0.01 world units; at 0.005
  // units per window pixel the scale becomes 2. A pixelsPerUnit of zero or less counts as 100.
  const float unitsPerReference = std::abs(t.lossyScale().x) / (canvas.pixelsPerUnit > 0 ? canvas.pixelsPerUnit : 100);
  CanvasSpace space;
  space.scale = unitsPerReference / camera->unitsPerPixel();
  space.origin = camera->worldToScreen(t.position()).xy();
  const auto* rect = canvas.gameObject().getComponent<RectTransform>();
  space.size = rect ? rect->size : canvas.referenceResolution;
  return space;
}

// A world-space frame keeps its origin at 0,0 on the pivot, because spaceOf puts the space's
// origin at the canvas's position. A width of 800 with pivot 0.5 spans -400 to 400.
UiFrame UISystem::rootFrame(const Canvas& canvas, const CanvasSpace& space) {
  if (!canvas.worldSpace) return UiFrame::canvas(space.size);
  const auto* rect = canvas.gameObject().getComponent<RectTransform>();
  const Vec2 pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
  UiFrame f;
  f.rectMin = {-pivot.x * space.size.x, -pivot.y * space.size.y};
  f.rectMax = {(1 - pivot.x) * space.size.x, (1 - pivot.y) * space.size.y};
  return f;
}

void UISystem::walkAll(Walker& walker) {
  for (Canvas* canvas : rootCanvases())
    if (const auto space = spaceOf(*canvas)) walk(canvas->gameObject(), rootFrame(*canvas, *space), *space, walker);
}

// Follows just the path from the root canvas to obj instead of walking the whole tree. Gives
// nothing when obj is inactive, has no enabled root canvas, or that canvas has no space.
std::optional<UiFrame> UISystem::frameOf(GameObject& obj) {
  if (!obj.activeInHierarchy()) return std::nullopt;
  Canvas* canvas = rootCanvasOf(obj);
  if (!canvas || !canvas->enabled()) return std::nullopt;
  const auto space = spaceOf(*canvas);
  if (!space) return std::nullopt;
  std::vector<GameObject*> chain;  // obj up to its root canvas
  for (GameObject* o = &obj; o != &canvas->gameObject(); o = o->transform().parent()) chain.push_back(o);
  chain.push_back(&canvas->gameObject());
  UiFrame frame = rootFrame(*canvas, *space);
  // Runs from the root down: with three entries i is 2, then 1, and chain[i - 1] is the child
  // being placed. If obj is the canvas itself, the loop is skipped.
  for (std::size_t i = chain.size(); i-- > 1;) {
    GameObject& parent = *chain[i];
    // Repeats the preparation that walk does for each parent, so the frame is right even if values
    // changed since the last walk.
    for (auto& c : parent.components())
      if (auto* s = dynamic_cast<Selectable*>(c.get())) s->refreshVisuals();
    if (auto* group = parent.getComponent<VerticalLayoutGroup>()) group->arrange(frame);
    frame = frame.child(*chain[i - 1]);
  }
  return frame;
}

std::optional<Rect> UISystem::screenRectOf(GameObject& obj) {
  const auto frame = frameOf(obj);
  if (!frame) return std::nullopt;
  // The canvas cannot be null here, since frameOf has already found it.
  const auto space = spaceOf(*rootCanvasOf(obj));
  if (!space) return std::nullopt;
  return space->toWindow(frame->canvasMin(), frame->canvasMax());
}

std::optional<Vec2> UISystem::canvasPointOf(GameObject& obj, Vec2 screen) {
  Canvas* canvas = rootCanvasOf(obj);
  const auto space = canvas ? spaceOf(*canvas) : std::nullopt;
  if (!space) return std::nullopt;
  return space->toCanvas(screen);
}

// ---- the frame ----------------------------------------------------------------------------------

InputField* UISystem::focusedField() const { return dynamic_cast<InputField*>(focused_.get()); }

void UISystem::setFocus(InputField* field) {
  InputField* old = focusedField();
  if (old == field) return;
  // The focus moves before the callbacks run, so code called from focusLost already finds the new
  // field. The remembered caret box belonged to the old field's text and is dropped.
  focused_.reset(field);
  caretText_.reset();
  if (old) old->focusLost();
  if (field) field->focusGained(engine_.clock().unscaledTime);
  // Asks for the focus again instead of using field, as a callback may have moved it.
  if (Input* input = engine_.get<Input>()) input->setTextInputActive(focusedField() != nullptr);
}

void UISystem::beginFrame(Engine& engine) {
  attachOverlay();
  std::vector<Item> items;
  Collector collector(items);
  walkAll(collector);
  // Stored before the pointer is handled, so that fieldByteAt measures against this frame's layout
  // if a press or drag asks for a text position.
  walked_ = items;
  handlePointer(engine, items);
  handleTyping(engine);
  // Comes last so that the colours reflect this frame's hover and press.
  applyStates(items);
}

void UISystem::handlePointer(Engine& engine, const std::vector<Item>& items) {
  Input* input = engine.get<Input>();
  if (!input) return;
  const Vec2 pointer = input->mousePosition();
  GameObject* top = nullptr;
  // There is no early exit: items are in drawing order, so the last match is the one on top.
  for (const Item& item : items)
    if (GameObject* obj = item.obj.get(); obj && item.rect.contains(pointer) && takesPointer(*obj)) top = obj;
  // True over a plain picture or label too, even if no control answers there.
  overWidget_ = top != nullptr;
  Selectable* hovered = controlFor(top);
  hovered_.reset(hovered ? &hovered->component() : nullptr);

  const PointerEvent event{pointer, *this};
  if (input->getMouseButtonDown(0)) {
    // A press anywhere but on the focused field (the world included) ends its editing.
    if (focused_ && hovered_.get() != focused_.get()) setFocus(nullptr);
    pressed_ = hovered_;
    if (Selectable* s = asSelectable(pressed_.get())) s->pointerDown(event);
  } else if (input->getMouseButton(0)) {
    // Drags go to the control where the press began, even after the pointer has left it, and start
    // the frame after pointerDown.
    if (Selectable* s = asSelectable(pressed_.get()); s && s->isInteractable()) s->pointerDrag(event);
  }
  if (input->getMouseButtonUp(0)) {
    // The press is cleared before the click runs, so code called by the click finds no control
    // still pressed. A press and release within one frame gives both pointerDown and pointerClick.
    Selectable* s = asSelectable(pressed_.get());
    const bool over = pressed_.get() && hovered_.get() == pressed_.get();
    pressed_.reset();
    if (s && over) s->pointerClick();
  }
}

void UISystem::handleTyping(Engine& engine) {
  Input* input = engine.get<Input>();
  InputField* field = focusedField();
  if (!field) {
    // The focused field was removed: nobody is typing any more.
    if (input && input->textInputActive()) input->setTextInputActive(false);
    return;
  }
  // A field that is disabled or hidden while being edited loses the focus.
  if (!field->isInteractable()) {
    setFocus(nullptr);
    return;
  }
  // A true result from applyEdits ends the editing.
  if (input && field->applyEdits(input->textEdits(), engine.clock().unscaledTime, input)) setFocus(nullptr);
}

void UISystem::applyStates(const std::vector<Item>& items) {
  for (const Item& item : items) {
    // Handlers have run since the list was made, so an object may be gone.
    GameObject* obj = item.obj.get();
    if (!obj) continue;
    for (auto& c : obj->components()) {
      auto* s = dynamic_cast<Selectable*>(c.get());
      if (!s) continue;
      using State = Selectable::State;
      // Normal also covers a pressed control the pointer has slid off, and a control passed over
      // while another one is held.
      State state = State::Normal;
      if (!s->isInteractable()) state = State::Disabled;
      else if (pressed_.get() == c.get() && hovered_.get() == c.get()) state = State::Pressed;
      else if (hovered_.get() == c.get() && !pressed_.get()) state = State::Highlighted;
      s->applyState(state);
    }
  }
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

// Turns two callables into a visitor, so drawing can keep its state in local variables.
class Painter final : public UISystem::Walker {
 public:
  using Draw = std::function<void(const UISystem::Item&)>;
  Painter(Draw enter, Draw leave) : enter_(std::move(enter)), leave_(std::move(leave)) {}
  void enter(const UISystem::Item& item) override { enter_(item); }
  void leave(const UISystem::Item& item) override { leave_(item); }

 private:
  Draw enter_, leave_;
};

}  // namespace

void UISystem::drawOverlay(Draw2D& draw) {
  InputField* focused = focusedField();
  Text* focusedText = focused ? focused->textComponent.get() : nullptr;
  const Rect screen{0, 0, draw.screenSize().x, draw.screenSize().y};
  Painter painter(
      [&](const Item& item) {
        GameObject* obj = item.obj.get();
        // Clips the field's children as well; the leave step makes the same InputField test, which
        // keeps pushes and pops paired.
        if (obj && obj->getComponent<InputField>()) draw.pushClip(item.rect);
        // The label is entered before its field is left, so drawCaret can use this box.
        if (focusedText && obj == &focusedText->gameObject()) caretText_ = item;
        // Skips only this item: its children are still walked, as they may reach into the window
        // when the parent does not.
        if (item.rect.intersect(screen).w > 0) drawItem(draw, item);
      },
      [&](const Item& item) {
        GameObject* obj = item.obj.get();
        auto* field = obj ? obj->getComponent<InputField>() : nullptr;
        if (!field) return;
        // Drawn after the children, so the caret lies over the text, and before popClip, so it
        // stays inside the field.
        if (field == focused) drawCaret(draw, *field, item);
        draw.popClip();
      });
  walkAll(painter);
}

void UISystem::drawItem(Draw2D& draw, const Item& item) {
  GameObject* obj = item.obj.get();
  if (!obj) return;
  for (auto& c : obj->components()) {
    if (!c->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) {
      const Color color = img->drawColor();
      // Only this component is skipped; a later one on the same object may still draw.
      if (color.a <= 0) continue;
      if (!img->sprite) {
        draw.fillRect(item.rect, color);
      } else if (img->sliceBorder > 0) {
        // The border scale includes the item's pixel scale, so corners grow with the rest of the
        // canvas.
        draw.drawSpriteSliced(*img->sprite, item.rect, img->sliceBorder, img->sliceScale * item.pixelsPerUnit, color);
      } else {
        draw.drawSprite(*img->sprite, img->fitted(item.rect), color, img->flipX);
      }
    } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
      if (!txt->text.empty() && txt->color.a > 0) draw.drawText(txt->text, item.rect, txt->style(item.pixelsPerUnit));
    }
  }
}

// Places a single line as the label's alignment does, for both drawing the caret and finding a
// clicked position. In a box at x 100, 200 wide, a text 80 wide starts at 160 when centred and at
// 220 when right-aligned.
UISystem::CaretLine UISystem::caretLine(TextRenderer& text, InputField& field, const Item& box) {
  Text* shown = field.textComponent.get();
  const TextStyle style = shown ? shown->style(box.pixelsPerUnit) : TextStyle{};
  const float lineHeight = text.lineHeight(style.size);
  const float whole = text.advance(field.text, style.size);
  float left = box.rect.x;
  if (style.align == TextAlign::Centre) left += (box.rect.w - whole) / 2;
  if (style.align == TextAlign::Right) left += box.rect.w - whole;
  float y = box.rect.y;
  if (style.valign == TextVAlign::Middle) y += (box.rect.h - lineHeight) / 2;
  if (style.valign == TextVAlign::Bottom) y += box.rect.h - lineHeight;
  return {left, y, lineHeight, style.size};
}

std::optional<std::size_t> UISystem::fieldByteAt(InputField& field, Vec2 screen) {
  Text* shown = field.textComponent.get();
  RenderSystem* render = engine_.get<RenderSystem>();
  if (!shown || !render) return std::nullopt;
  // The label's box comes from the last collected walk; a label that was not in it gives no
  // position.
  const auto box = std::find_if(walked_.begin(), walked_.end(),
                                [&](const Item& item) { return item.obj.get() == &shown->gameObject(); });
  if (box == walked_.end()) return std::nullopt;
  TextRenderer& text = render->text();
  const CaretLine line = caretLine(text, field, *box);
  const std::string_view all = field.text;
  auto xAt = [&](std::size_t bytes) { return line.left + text.advance(all.substr(0, bytes), line.size); };
  // Prefix widths grow with the prefix, so a binary search over the character boundaries finds
  // the nearest in a few measurements, however long the text.
  std::vector<std::size_t> bounds{0};
  // Steps by whole characters, so a position never splits one: the text "aé" gives the bounds 0, 1
  // and 3.
  for (std::size_t i = 0; i < all.size();) bounds.push_back(i = utf8::next(all, i));
  // Ends at the first boundary not left of the pointer, or at the last one when the pointer is
  // beyond the text. An empty text has the single bound 0.
  std::size_t lo = 0, hi = bounds.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (xAt(bounds[mid]) < screen.x) lo = mid + 1;
    else hi = mid;
  }
  // Takes the boundary before if it is closer: with boundaries at x 10 and 20, a pointer at 14
  // goes back to 10, while 15 stays at 20.
  if (lo > 0 && screen.x - xAt(bounds[lo - 1]) < xAt(bounds[lo]) - screen.x) --lo;
  return bounds[lo];
}

void UISystem::drawCaret(Draw2D& draw, InputField& field, const Item& fieldItem) {
  Text* shown = field.textComponent.get();
  // Uses the label's box when this walk met it, as the text starts there; otherwise the field's
  // own box.
  const Item& box = caretText_ && shown && caretText_->obj.get() == &shown->gameObject() ? *caretText_ : fieldItem;
  TextRenderer& text = draw.text();
  const CaretLine line = caretLine(text, field, box);
  const float lineHeight = line.height, y = line.top;
  // The x of a byte position of the text.
  auto xAt = [&](std::size_t bytes) {
    return line.left + text.advance(std::string_view(field.text).substr(0, bytes), line.size);
  };
  // A selection is drawn in place of the caret, in read-only fields too.
  if (const auto [from, to] = field.selection(); from != to) {
    const float x0 = xAt(from);
    draw.fillRect({x0, y, xAt(to) - x0, lineHeight}, field.selectionColor);
    return;
  }
  if (field.readOnly || !field.caretVisible(engine_.clock().unscaledTime)) return;
  // Keeps the caret at least one window pixel wide when the canvas is scaled down.
  const float width = std::max(1.0f, field.caretWidth * box.pixelsPerUnit);
  draw.fillRect({xAt(field.caretPosition()), y, width, lineHeight}, field.caretColor);
}

}  // namespace pz
