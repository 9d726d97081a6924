// Particle emitters: play and stop, bursts, lifetime, the cap, one-shot cycles and repeatability.

#include "engine/core/scene.h"
#include "engine/render/particle_emitter.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

class ParticleTest : public RenderFixture {
 protected:
  // The settings are filled in on a local emitter and copied into the one the object gets, so
  // playOnAwake is already set when attach runs. The object owns the emitter behind the returned
  // reference.
  ParticleEmitter& makeEmitter(bool playOnAwake = false) {
    GameObject& obj = scene().create("emitter");
    ParticleEmitter e;
    e.playOnAwake = playOnAwake;
    e.emissionRate = 60;
    e.lifetime = 0.5f;
    e.startSpeed = 1;
    return static_cast<ParticleEmitter&>(obj.attach(std::make_unique<ParticleEmitter>(e)));
  }
};

TEST_F(ParticleTest, PlayAndStop) {
  ParticleEmitter& e = makeEmitter();
  EXPECT_TRUE(e.isStopped());
  EXPECT_FALSE(e.isPlaying());
  e.play();
  EXPECT_TRUE(e.isPlaying());
  EXPECT_FALSE(e.isStopped());
  frames(30);
  EXPECT_NEAR(e.particleCount(), 30, 2) << "60 a second for half a second, each living half a second";
  e.stop();
  EXPECT_TRUE(e.isStopped()) << "stopped at once, while particles still fly";
  EXPECT_GT(e.particleCount(), 0);
  EXPECT_TRUE(e.isAlive());
  // Half a second is 30 frames; one more lets even the particles born just before stop() run out.
  frames(31);
  EXPECT_EQ(e.particleCount(), 0) << "each particle ends after its lifetime";
  EXPECT_FALSE(e.isAlive());
}

// An emitter with no sprite of its own draws soft squares: solid in the middle, fading to the edge.
TEST_F(ParticleTest, WithoutASpriteAParticleIsASoftSquare) {
  addCamera({0, 0, 0, 1});
  ParticleEmitter& e = makeEmitter();
  // No steady emission and a burst of one give a single particle, and with no speed or gravity it
  // stays at the centre of the view.
  e.emissionRate = 0;
  e.burstCount = 1;
  e.startSpeed = 0;
  e.gravity = 0;
  e.lifetime = 10;
  e.startColor = e.endColor = {1, 1, 1, 1};
  e.startSize = e.endSize = 4;  // 4 units: 240 window pixels
  e.play();
  auto shot = shoot();
  ASSERT_TRUE(shot);
  ASSERT_EQ(e.particleCount(), 1);
  for (int dx : {-40, 40})
    for (int dy : {-40, 40})
      EXPECT_TRUE(near(shot->pixel(640 + dx, 360 + dy), kWhite)) << dx << ", " << dy << ": the whole square shows";
  // The square reaches 120 pixels from its centre, so this is 3 pixels inside the right edge.
  const Color32 edge = shot->pixel(640 + 117, 360);
  EXPECT_LT(edge.r, 60) << "faded at its edge: " << describe(edge);
}

TEST_F(ParticleTest, ParticlesMoveFallAndFade) {
  ParticleEmitter& e = makeEmitter();
  e.emissionRate = 0;
  e.burstCount = 1;
  e.spreadAngle = 0;
  e.startSpeed = 2;
  e.gravity = 4;
  e.lifetime = 1;
  e.startColor = {1, 1, 1, 1};
  e.endColor = {1, 1, 1, 0};
  e.startSize = 1;
  e.endSize = 3;
  e.play();
  // A step of zero releases the burst without ageing it, so the two steps below bring the age to
  // exactly 0.5 s.
  e.simulate(0, engine().random());  // the burst
  ASSERT_EQ(e.particleCount(), 1);
  e.simulate(0.25f, engine().random());
  e.simulate(0.25f, engine().random());
  const Particle& p = e.particles()[0];
  EXPECT_NEAR(p.position.x, 0, 1e-4f);
  EXPECT_NEAR(p.velocity.y, 0, 1e-4f) << "2 up, less 4 × 0.5";
  // Stepping gives 0.25 if velocity is updated before position and 0.75 if after; the check
  // accepts either.
  EXPECT_GT(p.position.y, 0);
  // At half its one-second life, alpha is midway from 1 to 0 and size midway from 1 to 3.
  EXPECT_NEAR(e.colorOf(p).a, 0.5f, 1e-4f);
  EXPECT_NEAR(e.sizeOf(p), 2, 1e-4f);
}

TEST_F(ParticleTest, BurstsCapAndOneShotCycles) {
  ParticleEmitter& e = makeEmitter();
  e.emissionRate = 0;
  e.burstCount = 25;
  e.maxParticles = 10;
  e.looping = false;
  e.duration = 0.2f;
  e.lifetime = 5;
  e.play();
  frames(1);
  EXPECT_EQ(e.particleCount(), 10) << "the cap holds";
  // Sixteen frames in all are about 0.27 s, past the 0.2 s duration but far short of the 5 s
  // lifetime, so the ten particles remain.
  frames(15);
  EXPECT_TRUE(e.isStopped()) << "a one-shot ends after its duration";
  EXPECT_EQ(e.particleCount(), 10);

  // Without this the ten survivors would add to the counts below.
  e.clear();
  e.maxParticles = 100;
  e.looping = true;
  e.play();
  frames(1);
  EXPECT_EQ(e.particleCount(), 25);
  // Fifteen frames are 0.25 s: past one cycle boundary and short of the next at 0.4 s, so exactly
  // two bursts of 25.
  frames(14);  // past 0.2 s: the next cycle bursts again
  EXPECT_EQ(e.particleCount(), 50);
  EXPECT_TRUE(e.isPlaying());
}

TEST_F(ParticleTest, EmitsAlongTheObjectsTurnedDirection) {
  ParticleEmitter& e = makeEmitter();
  e.transform().setLocalPosition({3, 1, 0});
  e.transform().setLocalEulerAngles({0, 0, -90});  // up turns to +x
  e.spreadAngle = 0;
  e.emissionRate = 0;
  e.burstCount = 1;
  e.play();
  // With no time passed, the particle still sits at the emitter and moves at the start speed of 1.
  e.simulate(0, engine().random());
  ASSERT_EQ(e.particleCount(), 1);
  EXPECT_NEAR(e.particles()[0].position.x, 3, 1e-4f);
  EXPECT_NEAR(e.particles()[0].velocity.x, 1, 1e-4f);
  EXPECT_NEAR(e.particles()[0].velocity.y, 0, 1e-4f);
}

TEST_F(ParticleTest, SpawnedCopiesPlayOnAwakeAndStartEmpty) {
  ParticleEmitter& source = makeEmitter(true);
  frames(10);
  ASSERT_GT(source.particleCount(), 0);
  GameObject& copy = scene().spawn(source.gameObject(), {5, 0, 0}, Quat::identity());
  auto* e = copy.getComponent<ParticleEmitter>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isPlaying());
  EXPECT_EQ(e->particleCount(), 0) << "a copy does not inherit live particles";
}

TEST_F(ParticleTest, FreezesWithStoppedTime) {
  ParticleEmitter& e = makeEmitter();
  e.play();
  frames(10);
  // A copy, so the later comparison is not of the live list with itself.
  const auto before = e.particles();
  // Sixty frames now add up to about 1e-7 s, far too little to emit or visibly move a particle.
  engine().clock().timeScale = 0.0000001f;
  frames(60);
  ASSERT_EQ(e.particleCount(), static_cast<int>(before.size()));
  EXPECT_NEAR(e.particles()[0].position.y, before[0].position.y, 1e-4f);
}

TEST(ParticleRepeatability, SameSeedSameParticles) {
  auto run = [] {
    Random random(42);
    GameObject obj("e");
    ParticleEmitter e;
    // Spread, speed and radius all vary here, so that the random numbers affect the result.
    e.spreadAngle = 90;
    e.speedRandomness = 0.5f;
    e.emitRadius = 0.3f;
    obj.attach(std::make_unique<ParticleEmitter>(e));
    auto* live = obj.getComponent<ParticleEmitter>();
    live->play();
    for (int i = 0; i < 20; ++i) live->simulate(1.0f / 60, random);
    // The list is returned by value, since the emitter dies with obj when the lambda ends.
    return live->particles();
  };
  const auto a = run(), b = run();
  // The loop indexes b by the size of a, and two empty lists would match without proving anything.
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].velocity, b[i].velocity);
  }
}

}  // namespace
}  // namespace pz::test
