#pragma once
// ParticleEmitter: world-space particles (flames, smoke, sparks, explosions). Particles leave the
// emitter's position along its direction (turned with the object) within a spread cone, fall under
// their own gravity, fade from startColor to endColor and grow from startSize to endSize over their
// lifetime. The drawing system advances emitters once a frame with scaled frame time, drawing
// random numbers from the engine's shared generator, so a seeded run is repeatable.
//
// play() starts a cycle (a burst, then emissionRate particles a second for duration seconds; a
// looping emitter starts a new cycle each duration). stop() ends emission at once; particles
// already out live on. A template copy with playOnAwake (the default) plays as it is spawned.

#include <memory>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {

class Random;

/// One live particle, in world space.
struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0;        ///< seconds since it was emitted
  float lifetime = 1;   ///< seconds it lives
  float rotation = 0;   ///< degrees
  float spin = 0;       ///< degrees a second
  float sizeScale = 1;  ///< per-particle size factor
};

class ParticleEmitter : public ComponentOf<ParticleEmitter> {
 public:
  // -- authored settings ----------------------------------------------------------------------
  float emissionRate = 10;       ///< particles a second while playing
  int burstCount = 0;            ///< particles emitted at once at the start of every cycle
  float duration = 5;            ///< seconds of one cycle
  bool looping = true;           ///< start a new cycle when one ends; otherwise stop
  float lifetime = 1;            ///< seconds each particle lives
  float lifetimeRandomness = 0;  ///< 0..1: lifetime varies by up to this fraction
  float startSpeed = 2;          ///< units a second
  float speedRandomness = 0;     ///< 0..1: speed varies by up to this fraction
  Vec2 direction = {0, 1};       ///< emission direction in the object's local space
  float spreadAngle = 30;        ///< full cone angle in degrees around direction (360: all round)
  float emitRadius = 0;          ///< particles start within this distance of the emitter
  float gravity = 0;             ///< units/s² downwards (negative: particles rise)
  float drag = 0;                ///< fraction of velocity lost per second
  Color startColor = Color::white();
  Color endColor = {1, 1, 1, 0};
  float startSize = 0.2f;  ///< world units across
  float endSize = 0.2f;
  float sizeRandomness = 0;        ///< 0..1: size varies by up to this fraction
  float spinSpeed = 0;             ///< degrees a second, random sign
  std::shared_ptr<Sprite> sprite;  ///< none: a soft square
  bool playOnAwake = true;
  int maxParticles = 200;  ///< emission pauses while this many are alive
  int sortingOrder = 0;    ///< shared order with sprites and lines

  void fields(Fields& f) override {
    f("emissionRate", emissionRate)("burstCount", burstCount)("duration", duration)("looping", looping)(
        "lifetime", lifetime)("lifetimeRandomness", lifetimeRandomness)("startSpeed", startSpeed)(
        "speedRandomness", speedRandomness)("direction", direction)("spreadAngle", spreadAngle)(
        "emitRadius", emitRadius)("gravity", gravity)("drag", drag)("startColor", startColor)("endColor", endColor)(
        "startSize", startSize)("endSize", endSize)("sizeRandomness", sizeRandomness)("spinSpeed", spinSpeed)(
        "sprite", sprite)("playOnAwake", playOnAwake)("maxParticles", maxParticles)("sortingOrder", sortingOrder);
  }

  void awake() override;

  // -- control --------------------------------------------------------------------------------
  /// Starts emitting from the beginning of a cycle (a playing emitter restarts its cycle).
  void play();
  /// Ends emission now; live particles finish their lives.
  void stop();
  /// Ends emission and removes every live particle.
  void clear();
  /// True while emitting (after play(), until stop() or the end of a non-looping cycle).
  bool isPlaying() const { return run_.playing; }
  /// The opposite of isPlaying(): true right after stop(), even while particles still fly.
  bool isStopped() const { return !run_.playing; }
  /// True while emitting or while any particle is alive.
  bool isAlive() const { return run_.playing || !run_.particles.empty(); }
  int particleCount() const { return static_cast<int>(run_.particles.size()); }
  const std::vector<Particle>& particles() const { return run_.particles; }
  /// Seconds into the current cycle.
  float cycleTime() const { return run_.cycleTime; }

  /// Advances by dt seconds: ages, moves and removes particles, emits new ones. Called by the
  /// drawing system; tests may call it directly.
  void simulate(float dt, Random& random);

  /// Colour and size of a particle at its current age.
  Color colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;

 private:
  void emitOne(Random& random);

  /// Run-time state; a copied emitter (a spawned template) starts without it.
  struct RunState {
    std::vector<Particle> particles;
    bool playing = false;
    bool burstDone = false;
    float cycleTime = 0;
    float emitDebt = 0;  // fractional particles owed by emissionRate
    RunState() = default;
    RunState(const RunState&) {}
    RunState& operator=(const RunState&) { return *this = RunState(); }
    RunState(RunState&&) = default;
    RunState& operator=(RunState&&) = default;
  };
  RunState run_;
};

}  // namespace pz
