#pragma once
// achUnlockUI: the achievement pop-up on the canvas "CanvasAch". PopUpUI shows an icon and plays the
// pop-up animation "canvas1" on the Animator of the same object. The canvas survives scene loads, so
// a pop-up asked for in the frame of a load plays on over the new scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {
class Image;
class Text;
}  // namespace pz

namespace pz::game {

class achUnlockUI : public ComponentOf<achUnlockUI> {
 public:
  /// The widget image that shows the achievement's icon; set on the scene object.
  CRef<Image> image;
  /// The line under the heading; it names the achievement unlocked.
  CRef<Text> subtitle;
  /// The achievements' names, in the order of achManager's flags.
  std::vector<std::string> names;

  /// The name of the pop-up state on this object's Animator.
  static constexpr const char* kPopUpState = "canvas1";

  /// Marks this object to survive loads as soon as it enters the scene, so a load asked for
  /// before the boot scene's first frame keeps the canvas too.
  void awake() override;
  /// Marks this object to survive scene loads.
  void start() override;

  /// Sets image's sprite to icon and plays "canvas1" from its start (also when it is playing).
  /// Checks and changes no achievement flag. A missing image or Animator is one error line.
  void PopUpUI(std::shared_ptr<Sprite> icon);
  /// The same, naming the achievement of flag number id (achManager's order) under the heading.
  void PopUpUI(std::shared_ptr<Sprite> icon, int id);

  void fields(Fields& f) override;
};

}  // namespace pz::game
