#pragma once
// The pointer as the sandbox tools see it: its world point and the collider under it.

#include "engine/core/math.h"

namespace pz {
class Engine;
class Collider2D;
class GameObject;
}  // namespace pz

namespace pz::game {

/// The pointer's window position at depth 0 through the main camera (z is the camera's, −10).
/// The origin when the scene has no camera.
Vec3 pointerWorldPoint(Engine& engine);
/// The collider under a world point over the default ray layers, or null.
Collider2D* pointerPick(Engine& engine, Vec2 worldPoint);

}  // namespace pz::game
