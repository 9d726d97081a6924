/*
 * Turns a body's collisions into points for the shared PointReader. onCollisionEnter scores while
 * the game runs; update watches the reader's TimeUp and then pins the body.
 */
#include "game/modes/PointSender.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/modes/PointReader.h"

namespace pz::game {

namespace {
constexpr int kLeastPoints = 5;  // softer knocks (resting, sliding) earn nothing
}

int PointSender::pointsFor(float speed, float mult) {
  // Rounded down before the test: 4.9 with mult 1 gives 4 and earns 0, while 2.6 with mult 2 gives
  // 5.2 and earns 5.
  const int p = static_cast<int>(std::floor(speed * mult));
  return p >= kLeastPoints ? p : 0;
}

void PointSender::onCollisionEnter(const Collision2D& collision) {
  const float v = collision.relativeVelocity.length() * mult;
  engine().log().info(std::to_string(v));
  if (!reader) {
    reportMissing("reader");
    return;
  }
  // v already includes mult, so 1 is passed to keep it from counting twice.
  const int p = pointsFor(v, 1);
  if (p <= 0 || reader->TimeUp) return;
  reader->PointsVal += static_cast<float>(p);
  reader->floatPoints(p, transform().position().xy());
}

void PointSender::update() {
  if (!reader) {
    reportMissing("reader");
    return;
  }
  if (!reader->TimeUp) return;
  auto* body = gameObject().getComponent<Rigidbody2D>();
  if (!body) {
    reportMissing("rigid body");
    return;
  }
  // Compared every frame, so constraints changed by other code after the end are frozen again.
  if (body->constraints() != RigidbodyConstraints2D::FreezeAll) body->setConstraints(RigidbodyConstraints2D::FreezeAll);
}

void PointSender::reportMissing(const char* what) {
  // Once per body: the check runs every frame.
  authoringFault(std::string("no ") + what, true);
}

void registerPointSender() { ComponentRegistry::global().add<PointSender>("PointSender"); }

}  // namespace pz::game
