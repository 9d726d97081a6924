#include "game/behaviours/Bullet.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody_2d.h"

namespace pz::game {

void Bullet::start() {
  Rigidbody2D* body = gameObject().getComponent<Rigidbody2D>();
  if (!body) {
    authoringFault("no Rigidbody2D to push");
    return;
  }
  const int push = engine().random().range(kMinPush, kMaxPush + 1);
  // Relative to the body's own rotation, so the bullet flies the way its muzzle pointed.
  body->addRelativeForce({-static_cast<float>(push), 0}, ForceMode2D::Force);
  startRoutine(expire());
}

Routine Bullet::expire() {
  co_await wait(kLifetime);
  engine().scene().destroy(gameObject());
}

}  // namespace pz::game
