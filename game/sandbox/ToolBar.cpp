/*
 * Keeps one selected tool as a set of flags and applies it to whatever lies under the pointer. The
 * button operations change flags through select; update recolours the buttons from them, and
 * lateUpdate reads them together with the mouse state. Held actions run each frame the button is
 * down, press actions once per click. The texture tool also starts a routine that fills output
 * later, and the held texture action does nothing until output is set.
 */
#include "game/sandbox/ToolBar.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/picture_reader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/web/file_dialog.h"
#include "engine/web/web_loader.h"
#include "game/behaviours/InteractableObject.h"
#include "game/common/ValueHolder.h"
#include "game/common/overlays.h"
#include "game/common/pointer.h"
#include "game/items/ItemManager.h"
#include "game/power/UndoRedo.h"
#include "game/progress/Toast.h"
#include "game/sandbox/PaintColor.h"

namespace pz::game {

namespace {
// Prefers the button's target graphic and falls back to an Image on the button's own object. The
// result is null for an unset button or one with no image, so callers test it.
Image* imageOf(const CRef<Button>& button) {
  if (!button) return nullptr;
  if (Image* target = button->targetGraphic.get()) return target;
  return button->gameObject().getComponent<Image>();
}

constexpr int kPrimaryButton = 0;
}  // namespace

void ToolBar::fields(Fields& f) {
  // The member carries an underscore because delete is a C++ keyword; the field name does not.
  f("drag", drag)("delete", delete_)("paint", paint)("texture", texture)("spawn", spawn)("activate", activate);
  f("dragButton", dragButton)("deleteButton", deleteButton)("paintButton", paintButton)("textureButton", textureButton)(
      "spawnButton", spawnButton)("activateButton", activateButton);
  f("buttonColor", buttonColor)("buttonColorNew", buttonColorNew)("itemManager", itemManager)("paintPanel", paintPanel)(
      "dropper", dropper)("output", output);
  f("Title", Title)("Directory", Directory)("Extension", Extension)("Multiselect", Multiselect);
}

// The resting colour has to be read here, since update overwrites the image's colour every frame.
// Without an image, buttonColor keeps the value it already had.
void ToolBar::start() {
  if (Image* img = imageOf(activateButton)) buttonColor = img->color;
}

void ToolBar::update() {
  // The selected tool's button shows buttonColorNew, every other one buttonColor.
  const std::pair<bool, CRef<Button>*> order[] = {{drag, &dragButton},         {delete_, &deleteButton},
                                                  {activate, &activateButton}, {texture, &textureButton},
                                                  {spawn, &spawnButton},       {paint, &paintButton}};
  // Recolouring from the flags each frame means the selection operations never touch the images
  // themselves.
  for (auto [on, button] : order)
    if (Image* img = imageOf(*button)) img->color = on ? buttonColorNew : buttonColor;
}

// ---- tool actions ----------------------------------------------------------------------------

bool ToolBar::heightAllows() const {
  // On desktops the bar drops into view when the pointer nears it, and then stands off height 0:
  // a click on one of its buttons must not paint or spawn beneath it. Touch devices show it always.
  return engine().deviceType() != DeviceType::Desktop || transform().position().y == 0;
}

// Nothing happens without an Input service or while a panel covers the world. The pointer and the
// gate are worked out once, so both action groups see the same values. If both mouse queries are
// true in one frame, the activate tool gives the fast interaction first and then the normal one.
void ToolBar::lateUpdate() {
  const Input* input = engine().get<Input>();
  if (!input || worldBlocked(engine())) return;
  const Vec3 pointer = pointerWorldPoint(engine());
  const bool gated = !heightAllows();
  if (input->getMouseButton(kPrimaryButton)) heldActions(pointer, gated);
  if (input->getMouseButtonDown(kPrimaryButton)) pressActions(pointer, gated);
}

// Runs every frame while the button is held, so sweeping the pointer deletes, paints or textures
// one object after another. Deletion comes before the gate; painting, texturing and fast
// activation come after it.
void ToolBar::heldActions(Vec3 pointer, bool gated) {
  Engine& e = engine();
  UndoRedo* history = UndoRedo::of(e);
  if (delete_) {
    Collider2D* hit = pointerPick(e, pointer.xy());
    if (hit && !hit->gameObject().compareTag("undestructable")) {
      // The history is told before the object is destroyed, while there is still an object to
      // record. A missing history only skips this step.
      if (history) history->deleting(hit->gameObject());
      e.scene().destroy(hit->gameObject());
    }
  }
  if (gated) return;
  // paintBucket sets panelEnabled, so painting waits until that flag is false again. With no
  // dropper set, painting is not held back.
  if (paint && !(dropper && dropper->panelEnabled)) {
    if (Collider2D* hit = pointerPick(e, pointer.xy()))
      if (auto* renderer = hit->gameObject().getComponent<SpriteRenderer>()) {
        // Called before the new colour is written, so the renderer still has its old look at this
        // point. The texture branch keeps the same order.
        if (history) history->changingLook(hit->gameObject(), Look::Colour);
        renderer->color = ValueHolder::paintColor.toColor();
      }
  }
  if (texture && output) {
    if (Collider2D* hit = pointerPick(e, pointer.xy()))
      if (auto* renderer = hit->gameObject().getComponent<SpriteRenderer>()) {
        if (history) history->changingLook(hit->gameObject(), Look::Picture);
        renderer->sprite = output;
      }
  }
  if (activate) activateAt(pointer, false);
}

// Spawning belongs here and not in heldActions, because a held button would otherwise spawn an
// item every frame.
void ToolBar::pressActions(Vec3 pointer, bool gated) {
  if (gated) return;
  if (spawn) {
    if (itemManager) itemManager->spawnCurrent({pointer.x, pointer.y, 0}, Quat::identity());
    else authoringFault("the spawn tool has no itemManager");
  }
  if (activate) activateAt(pointer, true);
}

// Needs the whole hit record, which both interactions receive, so it casts a ray where the other
// tools use pointerPick. No physics world, no hit or no InteractableObject on the hit object ends
// it quietly.
void ToolBar::activateAt(Vec3 pointer, bool press) {
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  if (!world) return;
  // A pick with its hit record: a ray of zero direction at the pointer.
  const std::optional<RaycastHit2D> hit = world->raycast(pointer.xy(), {0, 0});
  if (!hit || !hit->collider) return;
  auto* item = hit->collider->gameObject().getComponent<InteractableObject>();
  if (!item) return;
  if (press) item->DoNormalInteraction(*hit);
  else item->DoFastInteraction(*hit);
}

// ---- selection -------------------------------------------------------------------------------

void ToolBar::select(bool ToolBar::*flag) {
  // Clearing all six flags before setting one keeps at most one tool on. A null flag only clears,
  // which is how allOff works.
  drag = delete_ = paint = texture = spawn = activate = false;
  if (flag) this->*flag = true;
}

void ToolBar::dragTool() { select(&ToolBar::drag); }
void ToolBar::deleteTool() { select(&ToolBar::delete_); }

// The tool is selected even when the panel or dropper is missing; only the opening of the panel is
// skipped then.
void ToolBar::paintBucket() {
  select(&ToolBar::paint);
  if (!paintPanel || !dropper) {
    authoringFault("paintBucket needs paintPanel and dropper");
    return;
  }
  paintPanel->transform().setLocalPosition(PaintColor::kShownPosition);
  dropper->panelEnabled = true;
}

void ToolBar::textureTool() {
  select(&ToolBar::texture);
  Engine& e = engine();
  const FileDialogRequest request{Title, Directory, Extension, Multiselect};
  std::vector<std::string> picked;
  // A FileDialog service, if present, takes precedence over the native dialog. A headless run
  // without one logs an error and leaves picked empty, which then counts as a cancel.
  if (FileDialog* dialog = e.get<FileDialog>()) picked = dialog->open(request, e.log());
  else if (e.headless()) e.log().error("ToolBar: no file dialog in a headless run");
  else picked = openNativeFileDialog(request, e.log());
  if (picked.empty()) return;  // cancelled: the tool stays selected, output stays
  // The routine takes the string by value, so its coroutine frame owns the text for as long as the
  // load is awaited.
  startRoutine(OutputRoutine(fileUriFromPath(picked.front())));
}

void ToolBar::spawnTool() { select(&ToolBar::spawn); }
void ToolBar::activateTool() { select(&ToolBar::activate); }
void ToolBar::allOff() { select(nullptr); }

// ---- texture import --------------------------------------------------------------------------

Routine ToolBar::OutputRoutine(std::string uri) {
  engine().log().info("URL: " + uri);
  WebLoader* loader = engine().get<WebLoader>();
  if (!loader) {
    authoringFault("no web loader to load " + uri);
    co_return;
  }
  const Pending<std::shared_ptr<Texture>> load = loader->loadPicture(uri);
  // The routine is suspended here while frames go on, so until the load finishes the texture tool
  // keeps applying the previous output, if there is one.
  co_await waitFor(load);
  // The loader has written the error line when nothing came of it. The player still sees that
  // the import went wrong: bodies then take a placeholder instead of keeping their look.
  if (const std::shared_ptr<Texture>& loaded = load.value()) {
    output = importedSprite(*loaded);
    Toast::show(engine(), "Picture ready: click a body to put it on", output);
  } else {
    output = placeholderSprite();
    Toast::show(engine(), "Could not load the picture", output);
  }
}

std::shared_ptr<Sprite> ToolBar::importedSprite(const Texture& loaded) {
  auto copy = std::make_shared<Texture>(loaded.width(), loaded.height(), loaded.pixels());
  copy->filter = FilterMode::Point;
  copy->name = loaded.name;
  auto sprite = std::make_shared<Sprite>(copy, static_cast<float>(loaded.width()), Vec2{0.5f, 0.5f});
  sprite->name = "imported";
  return sprite;
}

void registerToolBar() {
  ComponentRegistry::global()
      .add<ToolBar>("ToolBar")
      .method("dragTool", &ToolBar::dragTool)
      .method("deleteTool", &ToolBar::deleteTool)
      .method("paintBucket", &ToolBar::paintBucket)
      .method("textureTool", &ToolBar::textureTool)
      .method("spawnTool", &ToolBar::spawnTool)
      .method("activateTool", &ToolBar::activateTool)
      .method("allOff", &ToolBar::allOff);
}

}  // namespace pz::game
