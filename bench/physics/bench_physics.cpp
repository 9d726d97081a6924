// The same pile of boxes stepped two ways: raw Box2D, and the engine (scene objects with a
// transform, a Rigidbody2D, a BoxCollider2D, a SpriteRenderer and one component with an update
// hook), each frame one 0.02 s step plus 1,000 pointer picks. Both runs settle the pile for the
// same number of steps first and then time the same stretch of steps, so they compare like with
// like.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace pz;

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 60;
constexpr int kTimedFrames = 150;
constexpr int kPicksPerFrame = 1000;
constexpr float kBox = 0.5f;      // 16 pixels at 32 per metre
constexpr float kSpacing = 0.52f;

struct Layout {
  int columns;
  std::vector<Vec2> boxes;
  float width, height;
};

Layout pile(int count) {
  Layout l;
  l.columns = count >= 5000 ? 100 : 40;
  for (int i = 0; i < count; ++i) {
    const int col = i % l.columns, row = i / l.columns;
    // Every other row shifted by a quarter box, so the pile does not stand as neat towers.
    const float shift = (row % 2) * kBox * 0.25f;
    l.boxes.push_back({(col - l.columns / 2) * kSpacing + shift, 0.3f + row * kSpacing});
  }
  l.width = l.columns * kSpacing;
  l.height = (count / l.columns + 1) * kSpacing;
  return l;
}

std::vector<Vec2> pickPoints(const Layout& l) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-l.width / 2, l.width / 2), y(0, l.height);
  std::vector<Vec2> pts(kPicksPerFrame);
  for (Vec2& p : pts) p = {x(rng), y(rng)};
  return pts;
}

// ---- raw Box2D --------------------------------------------------------------------------------

struct PointQuery final : b2QueryCallback {
  b2Vec2 p;
  b2Fixture* hit = nullptr;
  bool ReportFixture(b2Fixture* f) override {
    if (!f->TestPoint(p)) return true;
    hit = f;
    return false;
  }
};

void BM_RawBox2D(benchmark::State& state) {
  const Layout layout = pile(static_cast<int>(state.range(0)));
  const std::vector<Vec2> picks = pickPoints(layout);
  b2World world({0, -9.81f});
  world.SetAllowSleeping(true);
  world.SetContinuousPhysics(true);
  b2BodyDef groundDef;
  groundDef.position = {0, -0.5f};
  b2Body* ground = world.CreateBody(&groundDef);
  // Shapes and mass made the way the engine makes them, so both runs simulate the same pile.
  auto corners = [](float hx, float hy) {
    b2PolygonShape shape;
    const b2Vec2 v[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    shape.Set(v, 4);
    return shape;
  };
  const b2PolygonShape slab = corners(layout.width, 0.5f);
  b2FixtureDef groundFixture;
  groundFixture.shape = &slab;
  groundFixture.friction = 0.4f;
  ground->CreateFixture(&groundFixture);
  const b2PolygonShape square = corners(kBox / 2, kBox / 2);
  b2FixtureDef fd;
  fd.shape = &square;
  fd.density = 1;
  fd.friction = 0.4f;
  for (Vec2 p : layout.boxes) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {p.x, p.y};
    def.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&fd);
    b2MassData md;
    body->GetMassData(&md);
    md.I *= 1 / md.mass;  // mass 1, inertia scaled alike
    md.mass = 1;
    body->SetMassData(&md);
  }
  for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep, 8, 3);
  long long found = 0;
  for (auto _ : state) {
    world.Step(kStep, 8, 3);
    for (Vec2 p : picks) {
      PointQuery q;
      q.p = {p.x, p.y};
      world.QueryAABB(&q, {{p.x - 1e-4f, p.y - 1e-4f}, {p.x + 1e-4f, p.y + 1e-4f}});
      found += q.hit != nullptr;
    }
  }
  int awake = 0;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
  state.counters["awake"] = awake;
  state.counters["hits/frame"] = static_cast<double>(found) / state.iterations();
}

// ---- the engine -------------------------------------------------------------------------------

/// Stands for the game's per-frame logic on every body; here it only counts.
class Ticker : public ComponentOf<Ticker> {
 public:
  long long ticks = 0;
  void update() override { ++ticks; }
};

void BM_Engine(benchmark::State& state) {
  const Layout layout = pile(static_cast<int>(state.range(0)));
  const std::vector<Vec2> picks = pickPoints(layout);
  const auto dir = std::filesystem::temp_directory_path() / ("plimzot-bench-physics-" + std::to_string(::getpid()));
  EngineConfig config;
  config.headless = true;
  config.frameTime = kStep;
  config.dataPath = dir;
  config.persistentDataPath = dir;
  config.echoLog = false;
  Engine engine(config);
  PhysicsWorld& physics = engine.emplace<PhysicsWorld>(engine, PhysicsSettings{});
  GameObject& ground = engine.scene().create("ground");
  ground.transform().setLocalPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider2D>().setSize({2 * layout.width, 1});
  const int px = static_cast<int>(kBox * 32);
  auto sprite = std::make_shared<Sprite>(
      std::make_shared<Texture>(px, px, std::vector<Color32>(px * px, Color32{180, 120, 60, 255})), 32.0f);
  for (Vec2 p : layout.boxes) {
    GameObject& o = engine.scene().create("crate");
    o.transform().setLocalPosition({p.x, p.y, 0});
    o.addComponent<SpriteRenderer>().sprite = sprite;
    o.addComponent<Rigidbody2D>();
    o.addComponent<BoxCollider2D>();
    o.addComponent<Ticker>();
  }
  for (int i = 0; i < kSettleSteps; ++i) engine.runFrame(kStep);
  long long found = 0;
  for (auto _ : state) {
    engine.runFrame(kStep);
    for (Vec2 p : picks) found += physics.overlapPoint(p) != nullptr;
  }
  int awake = 0;
  for (b2Body* b = physics.box2d().GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
  state.counters["awake"] = awake;
  state.counters["hits/frame"] = static_cast<double>(found) / state.iterations();
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_RawBox2D)->Arg(1000)->Arg(5000)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine)->Arg(1000)->Arg(5000)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace
