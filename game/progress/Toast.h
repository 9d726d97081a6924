#pragma once
// Toast: a short line at the bottom of the screen that says an action worked or did not ("Level
// saved", "Score sent", "Could not save: …"), with a picture when there is one to show. It lives on
// the pop-up canvas "CanvasAch", which survives scene loads, so every scene can show one and a
// toast asked for just before a load is still read after it.

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {
class Image;
class Text;
}  // namespace pz

namespace pz::game {

class Toast : public ComponentOf<Toast> {
 public:
  Ref<GameObject> panel;  ///< shown while a toast is up
  CRef<Text> label;       ///< its words
  CRef<Image> picture;    ///< its picture, hidden when it has none
  float seconds = 2.4f;   ///< real seconds a toast stays up

  /// Shows text (and picture, if any) on the toast of "CanvasAch"; a later toast replaces it.
  static void show(Engine& engine, const std::string& text, std::shared_ptr<Sprite> picture = nullptr);

  void fields(Fields& f) override;
  void start() override;
  void lateUpdate() override;

  /// The toast's words while one is up, else "".
  std::string showing() const;

  void display(const std::string& text, std::shared_ptr<Sprite> sprite);

 private:
  double until_ = -1;
};

void registerToast();

}  // namespace pz::game
