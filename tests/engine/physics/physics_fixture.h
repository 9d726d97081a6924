#pragma once
// A bare headless engine with only the physics world installed (with the game's physics.json),
// one physics step per frame.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace pz::test {

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("plimzot-physics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    EngineConfig config;
    config.headless = true;
    config.frameTime = 0.02f;
    config.dataPath = dir_ / "data";
    config.persistentDataPath = dir_ / "save";
    config.seed = 1;
    config.echoLog = false;
    engine_ = std::make_unique<Engine>(config);
    // The game's layer table, as the game runs with it.
    physics_ = &engine_->emplace<PhysicsWorld>(
        *engine_, PhysicsSettings::load(std::filesystem::path(PZ_SOURCE_DIR) / "content/physics.json", engine_->log()));
  }
  ~PhysicsTest() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  PhysicsWorld& physics() { return *physics_; }
  /// Runs n frames of one physics step (0.02 s) each.
  void steps(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->runFrame(0.02f);
  }

  /// An object at p with a box collider of the given size; with a Rigidbody2D when body is set.
  GameObject& box(const std::string& name, Vec2 p, Vec2 size = {1, 1}, bool body = true, GameObject* parent = nullptr) {
    GameObject& o = scene().create(name, parent);
    o.transform().setLocalPosition({p.x, p.y, 0});
    if (body) o.addComponent<Rigidbody2D>();
    o.addComponent<BoxCollider2D>({.size = size});
    return o;
  }
  /// A static ground slab whose top is at y = 0.
  GameObject& ground(float width = 40) { return box("ground", {0, -0.5f}, {width, 1}, false); }
  static Rigidbody2D& rb(GameObject& o) { return *o.getComponent<Rigidbody2D>(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace pz::test
