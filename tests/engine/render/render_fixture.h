#pragma once
// A headless engine with only the drawing system, over a fresh data folder, and helpers to build
// small scenes and read back what was drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/pictures.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace pz::test {

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture();
  ~RenderFixture() override;

  Engine& engine() { return *engine_; }
  RenderSystem& render() { return *render_; }
  Scene& scene() { return engine_->scene(); }
  const std::filesystem::path& dataDir() const { return dir_; }

  /// A main camera at (x, y, −10) with the given background.
  Camera& addCamera(Color background = {0, 0, 1, 1}, Vec2 at = {});
  /// An object with a sprite renderer.
  SpriteRenderer& addSprite(const std::string& name, std::shared_ptr<Sprite> sprite, Vec3 at = {});
  /// Runs one frame that draws, and returns the screenshot it wrote.
  std::shared_ptr<Texture> shoot();
  /// Runs n frames of 1/60 s.
  void frames(int n = 1);
  /// True when the log has an error line containing fragment.
  bool loggedError(const std::string& fragment) const;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
  int shots_ = 0;
};

/// A w × h texture of one colour.
std::shared_ptr<Sprite> solidSprite(int w, int h, Color32 c, float pixelsPerUnit = 1);
/// A 4 × 2 sprite, red on its left half and green on its right, 1 pixel a unit (4 × 2 units).
std::shared_ptr<Sprite> redGreenSprite();

/// True when the channels of a and b differ by at most tolerance.
bool near(Color32 a, Color32 b, int tolerance = 8);
std::string describe(Color32 c);

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

}  // namespace pz::test
