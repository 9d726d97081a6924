/*
 * Turns the mouse position into a world point through the main camera and asks the physics world
 * what lies at a point. A missing service or camera gives the origin or null.
 */
#include "game/common/pointer.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"

namespace pz::game {

Vec3 pointerWorldPoint(Engine& engine) {
  const Input* input = engine.get<Input>();
  const Camera* camera = Camera::main(engine.scene());
  if (!input || !camera) return {};
  const Vec2 screen = input->mousePosition();
  return camera->screenToWorld({screen.x, screen.y, 0});
}

Collider2D* pointerPick(Engine& engine, Vec2 worldPoint) {
  PhysicsWorld* world = engine.get<PhysicsWorld>();
  return world ? world->overlapPoint(worldPoint) : nullptr;
}

}  // namespace pz::game
