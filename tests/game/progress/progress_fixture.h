#pragma once
// The game booted as it boots, then moved to the scene under test; long waits run as few long
// frames, and the achievement pop-up is watched through its icon.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/ui/image.h"
#include "game/progress/achUnlockUI.h"
#include "tests/support/boot_helpers.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {

/// The sandbox fixture on the way through the menu (the tutorial counts as done), with long waits
/// and a watch on the achievement pop-up.
class Game : public SandboxWorld {
 public:
  /// Boots to the menu, then loads scene.
  explicit Game(const std::string& scene = "Worlds/Default")
      : SandboxWorld(SandboxOptions{.scene = scene, .preferences = {{"doneTutorial", 1}}, .bootFrames = 2}) {}

  game::achManager& holder() { return *holderOf(engine()); }
  /// Lets `seconds` of real time pass in frames of frameLength seconds (scaled by the time scale).
  void advance(double seconds, float frameLength = 20) {
    engine().clock().maximumDeltaTime = frameLength;
    for (double done = 0; done < seconds - 1e-6; done += frameLength) engine().runFrame(frameLength);
    engine().clock().maximumDeltaTime = 1.0f / 3;
  }

  /// Forgets the pop-up's last icon, so popUpIcon() reports only pop-ups from now on.
  void watchPopUp() {
    Image* image = popUpImage();
    ASSERT_NE(image, nullptr);
    image->setSprite(sentinel_);
    if (Animator* a = popUpAnimator()) a->stop();
  }
  /// The name of the icon shown since watchPopUp(), or "" when the pop-up did not show.
  std::string popUpIcon() {
    Image* image = popUpImage();
    if (!image || image->sprite == sentinel_) return "";
    return image->sprite ? image->sprite->name : "(no icon)";
  }
  Animator* popUpAnimator() {
    GameObject* canvas = scene().find("CanvasAch");
    return canvas ? canvas->getComponent<Animator>() : nullptr;
  }

  /// Log lines exactly equal to line ("[info] 1").
  int linesEqual(const std::string& line) {
    int n = 0;
    for (const std::string& l : engine().log().recent()) n += l == line ? 1 : 0;
    return n;
  }

 private:
  Image* popUpImage() {
    GameObject* canvas = scene().find("CanvasAch");
    auto* ui = canvas ? canvas->getComponent<game::achUnlockUI>() : nullptr;
    return ui ? ui->image.get() : nullptr;
  }
  std::shared_ptr<Sprite> sentinel_ = std::make_shared<Sprite>(std::make_shared<Texture>(1, 1));
};

}  // namespace pz::test
