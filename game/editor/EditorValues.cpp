#include "game/editor/EditorValues.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody_2d.h"

namespace pz::game {

void EditorValues::UpdateRigidbody() {
  Rigidbody2D* body = gameObject().getComponent<Rigidbody2D>();
  if (!body) {
    authoringFault("no Rigidbody2D to set");
    return;
  }
  Rigidbody2D::Def def = body->def();
  def.gravityScale = gravityScale;
  def.mass = massScale;
  body->configure(def);
}

}  // namespace pz::game
