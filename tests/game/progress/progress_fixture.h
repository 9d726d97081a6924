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

namespace pz::test {

class Game {
 public:
  /// Boots to the menu (the tutorial counts as done), then loads scene.
  explicit Game(const std::string& scene = "Worlds/Default") {
    t->preferences().setInt("doneTutorial", 1);
    boot(t);
    go(scene);
  }

  Engine& engine() { return t.engine(); }
  Scene& scene() { return t->scene(); }
  game::achManager& holder() { return *holderOf(engine()); }

  /// Loads a scene and runs the frame that builds it.
  void go(const std::string& path) {
    t.loadScene(path);
    EXPECT_EQ(t->scene().path(), path);
  }
  void frames(int n = 1) { t.frames(n); }

  /// Lets `seconds` of real time pass in frames of frameLength seconds (scaled by the time scale).
  void advance(double seconds, float frameLength = 20) {
    t->clock().maximumDeltaTime = frameLength;
    for (double done = 0; done < seconds - 1e-6; done += frameLength) t->runFrame(frameLength);
    t->clock().maximumDeltaTime = 1.0f / 3;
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

  TestEngine t;

 private:
  Image* popUpImage() {
    GameObject* canvas = scene().find("CanvasAch");
    auto* ui = canvas ? canvas->getComponent<game::achUnlockUI>() : nullptr;
    return ui ? ui->image.get() : nullptr;
  }
  std::shared_ptr<Sprite> sentinel_ = std::make_shared<Sprite>(std::make_shared<Texture>(1, 1));
};

}  // namespace pz::test
