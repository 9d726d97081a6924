#pragma once
// ToolLabels: words for the tool bar's pictures. The tool button under the pointer shows its name
// beneath it, and the pull tab says which tool is selected while the bar is up out of sight.

#include <string>

#include "engine/core/component.h"

namespace pz {
class Text;
}

namespace pz::game {

class ToolBar;

class ToolLabels : public ComponentOf<ToolLabels> {
 public:
  CRef<ToolBar> toolBar;     ///< its buttons and its tool flags
  Ref<GameObject> tipPanel;  ///< moved under the hovered button, hidden otherwise
  CRef<Text> tip;            ///< the hovered button's name
  CRef<Text> current;        ///< the pull tab's label
  std::string currentPrefix = "Tools: ";
  float tipBelow = 140;  ///< reference pixels from a button's position to the tip's

  /// The name of the selected tool ("Drag" … "Activate"), or "" when none is.
  static std::string selectedName(const ToolBar& bar);

  void fields(Fields& f) override;
  void lateUpdate() override;

 private:
  void showTip();
};

void registerToolLabels();

}  // namespace pz::game
