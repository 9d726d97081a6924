/*
 * Drags the object with the primary button, keeping the gap between object and pointer. press
 * stores the depth and the offset, and dragTo reuses both until the next press.
 */
#include "game/sandbox/newDrag.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace pz::game {

namespace {
Vec3 pointerAtDepth(const Input& input, const Camera& camera, float depth) {
  const Vec2 p = input.mousePosition();
  return camera.screenToWorld({p.x, p.y, depth});
}
}  // namespace

void newDrag::press() {
  const Input* input = engine().get<Input>();
  const Camera* camera = Camera::main(engine().scene());
  if (!input || !camera) return;
  // Only the z is used later: it keeps the pointer's world point at the object's own depth.
  screenSpace = camera->worldToScreen(transform().position());
  offset = transform().position() - pointerAtDepth(*input, *camera, screenSpace.z);
}

void newDrag::dragTo() {
  const Input* input = engine().get<Input>();
  const Camera* camera = Camera::main(engine().scene());
  if (!input || !camera) return;
  // Grabbed at x 4.5 with the object at 5, the offset is 0.5, so a pointer at 7 puts it at 7.5.
  transform().setPosition(pointerAtDepth(*input, *camera, screenSpace.z) + offset);
}

void newDrag::update() {
  const Input* input = engine().get<Input>();
  if (!input) return;
  // press comes first so that a drag in the same frame uses the new offset and the object does not
  // jump.
  if (input->getMouseButtonDown(0)) press();
  if (input->getMouseButton(0)) dragTo();
}

void registerNewDrag() { ComponentRegistry::global().add<newDrag>("newDrag"); }

}  // namespace pz::game
