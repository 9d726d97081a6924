// destroy, delete and Clock: the one-shot clean-up and time helpers.
#include "engine/core/engine.h"
#include "engine/physics/circle_collider_2d.h"
#include "game/behaviours/Clock.h"
#include "game/behaviours/delete.h"
#include "game/behaviours/destroy.h"

namespace pz::game {

namespace {
constexpr float kDestroyDelay = 0.0001f;
}

void destroy::start() { startRoutine(removeSoon()); }

Routine destroy::removeSoon() {
  co_await wait(kDestroyDelay);
  // Reached only after the wait, so the object is still in the scene when start() returns.
  engine().scene().destroy(gameObject());
}

void delete_::start() {
  CircleCollider2D* circle = gameObject().getComponent<CircleCollider2D>();
  if (!circle) {
    authoringFault("no circle collider");
    return;
  }
  circle->setEnabled(false);
}

void Clock::start() {
  // Multiplies instead of assigning, so several Clocks compound: from 1, two with TimeMult 0.5
  // leave 0.25. A set carried_ skips this for one start only.
  if (!carried_) engine().clock().timeScale *= TimeMult;
  carried_ = false;
}

}  // namespace pz::game
