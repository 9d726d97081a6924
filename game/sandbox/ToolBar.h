#pragma once
// ToolBar: the sandbox's six tools, at most one selected, and the buttons that show which.

#include <string>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {
class Button;
}

namespace pz::game {

class ItemManager;
class PaintColor;

class ToolBar : public ComponentOf<ToolBar> {
 public:
  // tool flags: at most one is on
  bool drag = true;       ///< read by the pointer controller
  bool delete_ = false;   ///< "delete" in content
  bool paint = false;
  bool texture = false;
  bool spawn = false;
  bool activate = false;

  // buttons
  CRef<Button> dragButton, deleteButton, paintButton, textureButton, spawnButton, activateButton;
  Color buttonColor;                                   ///< taken from the activate button at start
  Color buttonColorNew = {1.0f, 0.8f, 0.3f, 1};        ///< the selected tool's button

  CRef<ItemManager> itemManager;  ///< the catalogue, for the spawn tool
  Ref<GameObject> paintPanel;     ///< the paint colour panel
  Ref<GameObject> dropper;        ///< the paint colour panel's component holder
  std::shared_ptr<Sprite> output; ///< the imported picture of the texture tool
  std::string Title = "Open Image";
  std::string Directory;
  std::string Extension = "png";
  bool Multiselect = false;

  void fields(Fields& f) override;
  void start() override;
  void update() override;

  // selection operations, bound to the tool buttons
  void dragTool();
  void deleteTool();
  void paintBucket();
  void textureTool();
  void spawnTool();
  void activateTool();
  void allOff();

 private:
  void select(bool ToolBar::*flag);
};

void registerToolBar();

}  // namespace pz::game
