#include "game/editor/CustomObjectManager.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/common/joint_marks.h"
#include "game/common/overlays.h"
#include "game/common/pointer.h"
#include "game/common/scene_paths.h"
#include "game/editor/EditorValues.h"
#include "game/progress/Save.h"
#include "game/progress/Toast.h"
#include "game/progress/lemManager.h"

namespace pz::game {

namespace {
constexpr int kPrimary = 0, kSecondary = 1;
constexpr int kNoCollisionLayer = 10;
constexpr float kPlaceBand = 4;  // with the menus shown, clicks place only for |x| < 4
constexpr Vec3 kMenusShown{0, 0, 0}, kMenusHidden{0, 100, 0};
constexpr std::string_view kEditorTag = "editor";

/// The decimal number the whole text spells (blanks around it allowed); nothing otherwise.
std::optional<float> parseDecimal(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so "+2" has to become "2" first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text: "1.5x" stops at the x and gives nothing instead of 1.5.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

/// The number in a field, or fallback while the field holds no number (empty while typing).
float numberIn(const InputField* field, float fallback) {
  if (!field) return fallback;
  return parseDecimal(field->text).value_or(fallback);
}

float valueOf(const Slider* slider) { return slider ? slider->value : 0; }
bool isOn(const Toggle* toggle) { return toggle && toggle->isOn; }

/// A slider's value cut toward zero to one 8-bit channel.
std::uint8_t channel(const Slider* slider) {
  // The clamp has to come before the narrowing cast, or 256 would wrap to 0. A value of 254.9
  // gives 254, 300 gives 255, and a missing slider gives 0.
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(valueOf(slider)), 0, 255));
}

/// Gives obj's body (its own, or a new one) the settings change makes, in one update of it.
template <class Change>
Rigidbody2D& shapeBody(GameObject& obj, Change&& change) {
  Rigidbody2D* body = obj.getComponent<Rigidbody2D>();
  Rigidbody2D::Def def = body ? body->def() : Rigidbody2D::Def{};
  change(def);
  if (!body) return obj.addComponent<Rigidbody2D>(def);
  body->configure(def);
  return *body;
}

void makeFree(Rigidbody2D::Def& def) {
  def.interpolation = RigidbodyInterpolation2D::Interpolate;
  def.collisionDetectionMode = CollisionDetectionMode2D::Continuous;
}

void makeFixed(Rigidbody2D::Def& def) {
  def.bodyType = RigidbodyType2D::Kinematic;
  def.constraints = RigidbodyConstraints2D::FreezeAll;
}

void makeKinematic(Rigidbody2D::Def& def) { def.bodyType = RigidbodyType2D::Kinematic; }
}  // namespace

void CustomObjectManager::fields(Fields& f) {
  f("mousePos", mousePos)("squareB", squareB)("inMenus", inMenus)("triB", triB)("hexaB", hexaB)("circleB", circleB);
  f("parent", parent)("currentObjectSprite", currentObjectSprite)("cursorObjectSprite", cursorObjectSprite);
  f("layerText", layerText)("orderSlider", orderSlider)("Canvas", Canvas);
  f("square", square)("triangle", triangle)("hexa", hexa)("circle", circle);
  f("sizeX", sizeX)("sizeY", sizeY)("gravity", gravity)("mass", mass);
  f("staticToggle", staticToggle)("collidable", collidable)("collidableTrue", collidableTrue);
  f("spriteForColor", spriteForColor)("R", R)("G", G)("B", B)("A", A)("rotX", rotX)("rotY", rotY)("rotZ", rotZ);
  f("rotImage", rotImage)("WeldObject", WeldObject)("Welding", Welding)("WeldRotObject", WeldRotObject)("WeldingRot",
                                                                                                        WeldingRot);
  f("presets", presets)("usingPreset", usingPreset)("presetID", presetID);
}

// ---- the frame ---------------------------------------------------------------------------------

void CustomObjectManager::update() {
  // The order matters: the cursor is refreshed before any click is handled, so a copy placed in
  // this frame has this frame's position, size and colour.
  Engine& e = engine();
  mousePos = pointerWorldPoint(e).xy();
  refreshCursor();
  usingPreset = presetID != 0;
  // With a preset chosen the cursor object is hidden but still refreshed, because place() takes
  // the rotation from it.
  if (GameObject* cursor = cursorObjectSprite.get()) cursor->setActive(presetID == 0);
  // Hiding moves the canvas 100 units up and does not deactivate it.
  if (GameObject* menus = Canvas.get()) menus->transform().setPosition(inMenus ? kMenusShown : kMenusHidden);

  const Input* input = e.get<Input>();
  // While the world is blocked the cursor and previews above still follow the pointer; only the
  // edits below stop.
  if (!input || worldBlocked(e)) return;
  const bool inBand = mousePos.x > -kPlaceBand && mousePos.x < kPlaceBand;
  // With the menus shown a click at x = 3.9 places and one at x = 4 does not; with them hidden any
  // x will do. This comes before the Q test, so a click in the same frame is judged by the menus
  // as they were.
  if (input->getMouseButtonDown(kPrimary) && (!inMenus || inBand)) place();
  // A size or a mass typed into a field is no key command: Input hides those keys while typing.
  if (input->getKeyDown(Key::Q)) inMenus = !inMenus;
  if (input->getMouseButtonDown(kSecondary)) removeUnderPointer();
  // Weld and hinge each have their own first pick and flag, so one of each can be half finished at
  // the same time.
  if (input->getKeyDown(Key::W)) join(WeldObject, Welding, false);
  if (input->getKeyDown(Key::R)) join(WeldRotObject, WeldingRot, true);
}

Color CustomObjectManager::currentColor() const {
  return Color32{channel(R.get()), channel(G.get()), channel(B.get()), channel(A.get())}.toColor();
}

Vec3 CustomObjectManager::currentRotation() const {
  return {valueOf(rotX.get()), valueOf(rotY.get()), valueOf(rotZ.get())};
}

void CustomObjectManager::refreshCursor() {
  GameObject* cursor = cursorObjectSprite.get();
  const Color colour = currentColor();
  if (cursor) {
    Transform& t = cursor->transform();
    t.setPosition({mousePos.x, mousePos.y, 0});
    const Vec3 scale = t.localScale();
    // The current scale is the fallback, so a field that is empty or half typed keeps the last
    // size that could be read.
    t.setLocalScale({numberIn(sizeX.get(), scale.x), numberIn(sizeY.get(), scale.y), 0});
    t.setLocalEulerAngles(currentRotation());
    if (auto* renderer = cursor->getComponent<SpriteRenderer>()) {
      renderer->sprite = currentObjectSprite;
      renderer->color = colour;
      renderer->sortingOrder = static_cast<int>(valueOf(orderSlider.get()));
    }
    // These settings sit on the cursor so that a copy carries the values it was placed with; later
    // menu changes do not reach shapes already placed.
    if (auto* values = cursor->getComponent<EditorValues>()) {
      values->frozen = isOn(collidable.get());
      values->gravityScale = numberIn(gravity.get(), values->gravityScale);
      values->massScale = numberIn(mass.get(), values->massScale);
    }
  } else if (!reportedNoCursor_) {
    authoringFault("no cursor object is set");
    reportedNoCursor_ = true;
  }
  // Runs without a cursor object too, as the previews need only the menu values.
  refreshPreviews(colour);
}

void CustomObjectManager::refreshPreviews(Color colour) {
  if (GameObject* preview = rotImage.get()) {
    preview->transform().setLocalEulerAngles(currentRotation());
    if (auto* renderer = preview->getComponent<SpriteRenderer>()) renderer->sprite = currentObjectSprite;
  }
  if (Text* label = layerText.get()) {
    const GameObject* cursor = cursorObjectSprite.get();
    const auto* renderer = cursor ? cursor->getComponent<SpriteRenderer>() : nullptr;
    // Shows the order the cursor's renderer really has. Without a renderer it cuts the slider the
    // same way, so 3.7 reads "3" in both cases.
    label->setText(std::to_string(renderer ? renderer->sortingOrder : static_cast<int>(valueOf(orderSlider.get()))));
  }
  if (SpriteRenderer* swatch = spriteForColor.get()) {
    swatch->sprite = currentObjectSprite;
    swatch->color = colour;
  }
}

// ---- placing, removing, joining ------------------------------------------------------------------

void CustomObjectManager::place() {
  Scene& scene = engine().scene();
  GameObject* cursor = cursorObjectSprite.get();
  if (!cursor) return;
  const Vec3 at{mousePos.x, mousePos.y, 0};
  const Quat rotation = cursor->transform().localRotation();
  GameObject* copy = nullptr;
  if (presetID != 0) {
    const bool known = presetID > 0 && static_cast<std::size_t>(presetID) < presets.size() && presets[presetID];
    if (!known) {
      authoringFault("no preset " + std::to_string(presetID));
      return;
    }
    copy = &scene.spawn(*presets[presetID], at, rotation);
  } else {
    copy = &scene.spawn(*cursor, at, rotation);
    copy->addComponent<PolygonCollider2D>();
  }
  if (GameObject* holder = parent.get()) copy->transform().setParent(holder, true);
  else authoringFault("no build holder; the copy stays on its own");
  if (presetID != 0) return;
  if (isOn(collidable.get())) copy->addComponent<Rigidbody2D>({.bodyType = RigidbodyType2D::Kinematic});
  copy->setLayer(isOn(collidableTrue.get()) ? 0 : kNoCollisionLayer);
}

void CustomObjectManager::removeUnderPointer() {
  // The cursor object lies right under the pointer, so it is switched off during the pick and
  // cannot be hit itself. Its former state is put back afterwards, since it may have been hidden
  // for a preset.
  GameObject* cursor = cursorObjectSprite.get();
  const bool wasActive = cursor && cursor->activeSelf();
  if (cursor) cursor->setActive(false);
  if (Collider2D* hit = pointerPick(engine(), mousePos); hit && hit->gameObject().compareTag(kEditorTag))
    engine().scene().destroy(hit->gameObject());
  if (cursor) cursor->setActive(wasActive);
}

void CustomObjectManager::join(Ref<GameObject>& first, bool& pending, bool hinge) {
  Collider2D* hit = pointerPick(engine(), mousePos);
  if (!hit) return;
  GameObject& picked = hit->gameObject();
  engine().log().info(picked.name());
  if (!picked.compareTag(kEditorTag)) return;
  GameObject* a = first.get();
  if (!pending || !a) {
    // Also when the first pick was removed meanwhile: this pick starts the join anew.
    first = &picked;
    pending = true;
    return;
  }
  if (a == &picked) return;  // the same shape twice: still waiting for the second one
  shapeBody(*a, makeKinematic);
  Rigidbody2D& bodyB = shapeBody(picked, makeKinematic);
  const JointDef2D toB{.connectedBody = &bodyB};
  Joint2D* joint = nullptr;
  if (hinge) joint = &a->addComponent<HingeJoint2D>({.joint = toB});
  else joint = &a->addComponent<FixedJoint2D>({.joint = toB});
  markJoint(engine(), *joint, hinge);
  pending = false;
}

// ---- buttons -------------------------------------------------------------------------------------

void CustomObjectManager::chooseShape(bool CustomObjectManager::*flag, const std::shared_ptr<Sprite>& sprite) {
  // Clearing all four before setting one keeps exactly one shape flag on; the member pointer lets
  // the four buttons share this step.
  squareB = triB = hexaB = circleB = false;
  this->*flag = true;
  currentObjectSprite = sprite;
}

void CustomObjectManager::SquareButton() { chooseShape(&CustomObjectManager::squareB, square); }
void CustomObjectManager::TriButton() { chooseShape(&CustomObjectManager::triB, triangle); }
void CustomObjectManager::HexaButton() { chooseShape(&CustomObjectManager::hexaB, hexa); }
void CustomObjectManager::CircleButton() { chooseShape(&CustomObjectManager::circleB, circle); }

void CustomObjectManager::ResetRotButton() {
  for (Slider* slider : {rotX.get(), rotY.get(), rotZ.get()})
    if (slider) slider->setValue(0);
}

// The ID is stored unchecked; place() tests it at the click, and the cursor is shown or hidden at
// the next update.
void CustomObjectManager::ChangeID(int ID) { presetID = ID; }

void CustomObjectManager::Leave() { engine().loadScene(std::string(scenes::Menu)); }

void CustomObjectManager::PlayGame() {
  GameObject* holder = parent.get();
  if (!holder) {
    authoringFault("no build holder to play with");
    return;
  }
  // Must come before the loop below: it finds the shapes as children of the holder, and
  // UpdateRigidbody needs the bodies it adds.
  convertToBodies();
  Scene& scene = engine().scene();
  scene.markSurviveLoads(*holder);
  engine().loadScene(std::string(scenes::Default));
  // The load happens at the start of the next frame; until then every object still sits here.
  std::vector<GameObject*> build;
  // The list is taken in full before the first object is detached, because detaching changes the
  // tree it is read from.
  holder->collectSubtree(build);
  for (GameObject* obj : build) {
    // The holder is part of this list and is handled even when inactive. An inactive shape is
    // skipped and stays below the holder.
    if (obj != holder && !obj->activeInHierarchy()) continue;
    // The editor outline goes in either case, and only a shape off layer 10 gets a new one. A
    // shape placed with collidableTrue off therefore enters play with no polygon collider.
    if (auto* outline = obj->getComponent<PolygonCollider2D>()) scene.destroy(*outline);
    if (obj->layer() != kNoCollisionLayer) obj->addComponent<PolygonCollider2D>();
    if (auto* values = obj->getComponent<EditorValues>()) values->UpdateRigidbody();
    obj->transform().setParent(nullptr, true);
    // Once detached, the object is no longer covered by the mark on the holder, so it needs its
    // own.
    scene.markSurviveLoads(*obj);
  }
  if (auto* outline = holder->getComponent<PolygonCollider2D>()) scene.destroy(*outline);
  // The emptied holder survives loads like the build; with the build's tag the menu clears it
  // along with the build, so holders do not pile up over repeated plays.
  holder->setTag(std::string(kEditorTag));
}

void CustomObjectManager::convertToBodies() {
  GameObject& holder = *parent;
  const std::vector<GameObject*> shapes = holder.transform().children();
  if (isOn(staticToggle.get())) {
    for (GameObject* shape : shapes) shapeBody(*shape, makeFixed);
    return;
  }
  shapeBody(holder, makeFree);
  for (GameObject* shape : shapes) {
    const bool hadBody = shape->getComponent<Rigidbody2D>() != nullptr;
    const auto* values = shape->getComponent<EditorValues>();
    if (hadBody && values && values->frozen) {
      shapeBody(*shape, makeFixed);
      continue;
    }
    shapeBody(*shape, [hadBody](Rigidbody2D::Def& def) {
      makeFree(def);
      if (!hadBody) return;
      def.bodyType = RigidbodyType2D::Dynamic;
      def.constraints = RigidbodyConstraints2D::None;
    });
  }
}

void CustomObjectManager::SaveEditor() {
  Scene& scene = engine().scene();
  GameObject* valueHolder = scene.find("ValueHolder");
  lemManager* level = valueHolder ? valueHolder->getComponent<lemManager>() : nullptr;
  if (!level) {
    authoringFault("no lemManager on \"ValueHolder\"; the level is not saved");
    return;
  }
  // A save stores what the editor holds now, not every earlier save of the run again.
  level->positions.clear();
  level->sprites.clear();
  for (GameObject* obj : scene.findAllWithTag(kEditorTag)) {
    level->positions.push_back(obj->transform().position().xy());
    const auto* renderer = obj->getComponent<SpriteRenderer>();
    // An object without a renderer stores a null picture, so that index i means the same object in
    // both lists; decoding refuses lists of unequal length.
    level->sprites.push_back(renderer ? renderer->sprite : nullptr);
  }
  std::string why;
  if (Save::SaveDataEditor(engine(), *level, &why)) Toast::show(engine(), "Level saved");
  else Toast::show(engine(), "Could not save: " + why);
}

void CustomObjectManager::LoadEditor() {
  const std::optional<lemData> level = Save::LoadDataEditor(engine());
  if (!level) {
    Toast::show(engine(), "No level to load");
    return;
  }
  Toast::show(engine(), "Level loaded");
  GameObject* cursor = cursorObjectSprite.get();
  if (!cursor) {
    authoringFault("no cursor object to copy; the level is not placed");
    return;
  }
  const std::vector<Vec2>& positions = level->positions();
  const lemData::Sprites& sprites = level->sprites();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Only position and picture come from the file. Scale, rotation, colour and play settings are
    // those of the cursor object at the moment of loading.
    GameObject& copy = engine().scene().spawn(*cursor);
    copy.transform().setPosition({positions[i].x, positions[i].y, 0});
    if (auto* renderer = copy.getComponent<SpriteRenderer>(); renderer && i < sprites.size())
      renderer->sprite = sprites[i];
  }
}

// ---- registration --------------------------------------------------------------------------------

void registerCustomObjectManager() {
  // The names are plain strings, so renaming a method in C++ does not rename its entry here.
  ComponentRegistry::global()
      .add<CustomObjectManager>("CustomObjectManager")
      .method("SquareButton", &CustomObjectManager::SquareButton)
      .method("TriButton", &CustomObjectManager::TriButton)
      .method("HexaButton", &CustomObjectManager::HexaButton)
      .method("CircleButton", &CustomObjectManager::CircleButton)
      .method("ResetRotButton", &CustomObjectManager::ResetRotButton)
      .method("ChangeID", &CustomObjectManager::ChangeID)
      .method("Leave", &CustomObjectManager::Leave)
      .method("PlayGame", &CustomObjectManager::PlayGame)
      .method("SaveEditor", &CustomObjectManager::SaveEditor)
      .method("LoadEditor", &CustomObjectManager::LoadEditor);
}

}  // namespace pz::game
