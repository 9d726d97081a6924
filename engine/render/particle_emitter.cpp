/*
 * Runs an emitter's particles. play() opens a cycle, and simulate() moves and ages the live
 * particles, removes the expired ones, then emits what the cycle owes through emitOne(). stop()
 * and the end of a non-looping cycle only clear the playing flag, after which simulate() still
 * moves what is left. Colour and size are not stored but worked out from a particle's age on
 * request.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace pz {

namespace {

Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// 1 + a random variation of up to ±fraction (fraction clamped to 0..1).
float vary(Random& random, float fraction) {
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  return 1 + random.range(-f, f);
}

}  // namespace

void ParticleEmitter::awake() {
  run_ = RunState();
  if (playOnAwake) play();
}

void ParticleEmitter::play() {
  run_.playing = true;
  run_.cycleTime = 0;
  run_.burstDone = false;
  run_.emitDebt = 0;
}

void ParticleEmitter::stop() { run_.playing = false; }

void ParticleEmitter::clear() {
  run_.playing = false;
  run_.particles.clear();
}

void ParticleEmitter::emitOne(Random& random) {
  const Affine world = transform().localToWorld();
  Vec2 dir = world.direction({direction.x, direction.y, 0}).xy();
  const float len = dir.length();
  // A direction of almost no length cannot be normalised, so it becomes straight up.
  dir = len > 1e-6f ? dir / len : Vec2{0, 1};
  // Every particle draws the same count of random numbers, so tuning one setting does not reshuffle
  // the others.
  const float turn = random.range(-0.5f, 0.5f) * spreadAngle * kDegToRad;
  const float speed = startSpeed * vary(random, speedRandomness);
  const float placeAngle = random.range(0.0f, 2 * std::numbers::pi_v<float>);
  // The square root spreads the starts evenly over the disc: a value of 0.25 gives half the
  // radius, and that inner circle holds a quarter of the area.
  const float placeRadius = emitRadius * std::sqrt(random.value());
  const float life = std::max(0.01f, lifetime * vary(random, lifetimeRandomness));
  const float size = std::max(0.0f, vary(random, sizeRandomness));
  const float spinSign = random.value() < 0.5f ? -1.0f : 1.0f;
  const float startRotation = spinSpeed != 0 ? random.range(0.0f, 360.0f) : 0.0f;

  const float c = std::cos(turn), s = std::sin(turn);
  // Turns dir by up to half the spread to either side, 15 degrees for a spreadAngle of 30.
  const Vec2 heading{dir.x * c - dir.y * s, dir.x * s + dir.y * c};
  Particle p;
  p.position = world.translation().xy() + Vec2{std::cos(placeAngle), std::sin(placeAngle)} * placeRadius;
  p.velocity = heading * speed;
  p.lifetime = life;
  p.sizeScale = size;
  p.spin = spinSpeed * spinSign;
  p.rotation = startRotation;
  run_.particles.push_back(p);
}

void ParticleEmitter::simulate(float dt, Random& random) {
  if (dt < 0) dt = 0;
  auto& list = run_.particles;
  // With drag 2 and dt 0.1 a particle keeps 0.8 of its velocity; the floor at 0 stops a long step
  // from reversing it.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : list) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity = p.velocity * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  std::erase_if(list, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!run_.playing) return;
  if (!run_.burstDone) {
    run_.burstDone = true;
    for (int i = 0; i < burstCount && particleCount() < maxParticles; ++i) emitOne(random);
  }
  run_.cycleTime += dt;
  run_.emitDebt += std::max(0.0f, emissionRate) * dt;
  // At 10 particles a second and dt 0.016 the debt grows by 0.16, so the seventh step reaches
  // 1.12, emits one and carries 0.12 over. Particles held back by maxParticles are not made up for
  // later.
  const int due = static_cast<int>(run_.emitDebt);
  run_.emitDebt -= static_cast<float>(due);
  for (int i = 0; i < due && particleCount() < maxParticles; ++i) emitOne(random);

  if (duration > 0 && run_.cycleTime >= duration) {
    if (looping) {
      // Keeps the overrun: 5.2 seconds into a 5 second cycle, the next one goes on from 0.2.
      run_.cycleTime = std::fmod(run_.cycleTime, duration);
      run_.burstDone = false;  // the next cycle bursts again
    } else {
      run_.playing = false;
    }
  } else if (duration <= 0 && !looping) {
    run_.playing = false;  // a zero-length one-shot is its burst
  }
}

Color ParticleEmitter::colorOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return lerp(startColor, endColor, t);
}

float ParticleEmitter::sizeOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return (startSize + (endSize - startSize) * t) * p.sizeScale;
}

}  // namespace pz
