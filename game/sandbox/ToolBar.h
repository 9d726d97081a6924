#pragma once
// ToolBar: the sandbox's six tools, at most one selected, and the buttons that show which. Its late
// update carries out the delete, paint, texture, spawn and activate tools on the object under the
// pointer (drag belongs to the pointer controller, which runs earlier in the frame).

#include <memory>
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
  bool drag = true;      ///< read by the pointer controller
  bool delete_ = false;  ///< "delete" in content
  bool paint = false;
  bool texture = false;
  bool spawn = false;
  bool activate = false;

  // buttons
  CRef<Button> dragButton, deleteButton, paintButton, textureButton, spawnButton, activateButton;
  Color buttonColor;                             ///< taken from the activate button at start
  Color buttonColorNew = {1.0f, 0.8f, 0.3f, 1};  ///< the selected tool's button

  CRef<ItemManager> itemManager;   ///< the catalogue, for the spawn tool
  Ref<GameObject> paintPanel;      ///< the paint colour panel
  CRef<PaintColor> dropper;        ///< the paint colour panel's component
  std::shared_ptr<Sprite> output;  ///< the imported picture of the texture tool; none until loaded
  std::string Title = "Use an image of the size 32px x 32px for best results!";  ///< file dialog title
  std::string Directory;     ///< folder the dialog opens in; empty lets the platform choose
  std::string Extension;     ///< file-type filter; empty shows all files
  bool Multiselect = false;  ///< several files may be picked; only the first is used

  void fields(Fields& f) override;
  void start() override;
  void update() override;
  /// The tool actions, after every per-frame update (so after the pointer controller).
  void lateUpdate() override;

  // selection operations, bound to the tool buttons
  void dragTool();
  void deleteTool();
  void paintBucket();
  void textureTool();
  void spawnTool();
  void activateTool();
  void allOff();

  /// Loads the picture at uri through the web loader and keeps it in output. The last load to
  /// finish wins; a load that yields no picture leaves output as it was.
  Routine OutputRoutine(std::string uri);
  /// The imported sprite: point filtered, pivot at the centre, one world unit wide.
  static std::shared_ptr<Sprite> importedSprite(const Texture& loaded);

 private:
  void select(bool ToolBar::*flag);
  bool heightAllows() const;
  void heldActions(Vec3 pointer, bool gated);
  void pressActions(Vec3 pointer, bool gated);
  void activateAt(Vec3 pointer, bool press);
};

void registerToolBar();

}  // namespace pz::game
