/*
 * Derives two labels from the tool bar each frame without changing the bar. lateUpdate writes the
 * selected tool's name from the flags, then showTip matches the hovered control against the six
 * buttons. Either label may be left unset without stopping the other.
 */
#include "game/sandbox/ToolLabels.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/sandbox/ToolBar.h"

namespace pz::game {

void ToolLabels::fields(Fields& f) {
  f("toolBar", toolBar)("tipPanel", tipPanel)("tip", tip)("current", current)("currentPrefix", currentPrefix)(
      "tipBelow", tipBelow);
}

std::string ToolLabels::selectedName(const ToolBar& bar) {
  const std::pair<bool, const char*> tools[] = {{bar.drag, "Drag"},   {bar.delete_, "Delete"},
                                                {bar.paint, "Paint"}, {bar.texture, "Texture"},
                                                {bar.spawn, "Spawn"}, {bar.activate, "Activate"}};
  // The first flag that is on decides the name, in the order listed.
  for (auto [on, name] : tools)
    if (on) return name;
  return "";
}

void ToolLabels::lateUpdate() {
  if (!toolBar) return;
  if (current) {
    const std::string name = selectedName(*toolBar);
    // With paint selected and the default prefix this reads "Tools: Paint"; with no tool it is
    // just "Tools".
    current->setText(name.empty() ? "Tools" : currentPrefix + name);
  }
  showTip();
}

void ToolLabels::showTip() {
  if (!tip || !tipPanel) return;
  const UISystem* ui = engine().get<UISystem>();
  const Component* hovered = ui ? ui->hoveredControl() : nullptr;
  // Relies on lateUpdate having checked toolBar before the call.
  const ToolBar& bar = *toolBar;
  const std::pair<const CRef<Button>*, const char*> buttons[] = {
      {&bar.dragButton, "Drag"},       {&bar.deleteButton, "Delete"}, {&bar.paintButton, "Paint"},
      {&bar.textureButton, "Texture"}, {&bar.spawnButton, "Spawn"},   {&bar.activateButton, "Activate"}};
  GameObject& tipObj = *tipPanel;
  for (auto [button, name] : buttons) {
    // The unset test comes first, so an empty button slot can never match when nothing is hovered.
    if (!*button || hovered != button->get()) continue;
    tip->setText(name);
    const Vec3 at = (*button)->transform().localPosition();
    // The button's local position is copied, so the tip lines up only if both objects share the
    // same parent space. With tipBelow at 140, a button at y -20 puts the tip at -160.
    tipObj.transform().setLocalPosition({at.x, at.y - tipBelow, at.z});
    tipObj.setActive(true);
    return;
  }
  tipObj.setActive(false);
}

void registerToolLabels() { ComponentRegistry::global().add<ToolLabels>("ToolLabels"); }

}  // namespace pz::game
