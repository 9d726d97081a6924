#include "game/sandbox/ToolBar.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/items/ItemManager.h"

namespace pz::game {

namespace {
Image* imageOf(const CRef<Button>& button) {
  if (!button) return nullptr;
  if (Image* target = button->targetGraphic.get()) return target;
  return button->gameObject().getComponent<Image>();
}
}  // namespace

void ToolBar::fields(Fields& f) {
  f("drag", drag)("delete", delete_)("paint", paint)("texture", texture)("spawn", spawn)("activate", activate);
  f("dragButton", dragButton)("deleteButton", deleteButton)("paintButton", paintButton)(
      "textureButton", textureButton)("spawnButton", spawnButton)("activateButton", activateButton);
  f("buttonColor", buttonColor)("buttonColorNew", buttonColorNew)("itemManager", itemManager)(
      "paintPanel", paintPanel)("dropper", dropper)("output", output);
  f("Title", Title)("Directory", Directory)("Extension", Extension)("Multiselect", Multiselect);
}

void ToolBar::start() {
  if (Image* img = imageOf(activateButton)) buttonColor = img->color;
}

void ToolBar::update() {
  // The selected tool's button shows buttonColorNew, every other one buttonColor.
  const std::pair<bool, CRef<Button>*> order[] = {{drag, &dragButton},       {delete_, &deleteButton},
                                                  {activate, &activateButton}, {texture, &textureButton},
                                                  {spawn, &spawnButton},     {paint, &paintButton}};
  for (auto [on, button] : order)
    if (Image* img = imageOf(*button)) img->color = on ? buttonColorNew : buttonColor;
}

void ToolBar::select(bool ToolBar::*flag) {
  drag = delete_ = paint = texture = spawn = activate = false;
  if (flag) this->*flag = true;
}

void ToolBar::dragTool() { select(&ToolBar::drag); }
void ToolBar::deleteTool() { select(&ToolBar::delete_); }
void ToolBar::paintBucket() {
  select(&ToolBar::paint);
  // The paint panel opens here once the paint colour panel exists in the scene.
  if (paintPanel) paintPanel->setActive(true);
}
void ToolBar::textureTool() { select(&ToolBar::texture); }
void ToolBar::spawnTool() { select(&ToolBar::spawn); }
void ToolBar::activateTool() { select(&ToolBar::activate); }
void ToolBar::allOff() { select(nullptr); }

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
