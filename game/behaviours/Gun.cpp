#include "game/behaviours/Gun.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace pz::game {

namespace {
constexpr float kFirstShotDelay = 0.01f;  // seconds before each shot, part of SpaceBetweenShots
}

void Gun::start() { startRoutine(Shoot()); }

Routine Gun::Shoot() {
  co_await wait(kFirstShotDelay);
  if (!FirePoint || !Bullet) {
    authoringFault(std::string(FirePoint ? "no Bullet template" : "no FirePoint") + "; it stops firing");
    co_return;
  }
  const Transform& muzzle = FirePoint->transform();
  engine().scene().spawn(*Bullet, muzzle.position(), muzzle.rotation());
  // At or below 0.01 this waits for the next frame only, so the gun fires every other frame.
  co_await wait(SpaceBetweenShots - kFirstShotDelay);
  startRoutine(Shoot());
}

}  // namespace pz::game
