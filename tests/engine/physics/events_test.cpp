// Contact events and effectors: collision-enter records, trigger-enter, who gets them, removal
// during handlers, and point effectors pushing and pulling.

#include <functional>

#include <box2d/box2d.h>

#include "engine/physics/point_effector_2d.h"
#include "tests/engine/physics/physics_fixture.h"

namespace pz::test {
namespace {

/// Remembers every event its object gets, and the body's velocity before each step.
class Recorder : public ComponentOf<Recorder> {
 public:
  // A copy of what a collision told the handler. The other object is kept by name, not by pointer,
  // so a hit can still be read after that object was destroyed.
  struct Hit {
    std::string other;
    Vec2 relativeVelocity;
    int contactCount;
    Vec2 normal;
    bool bodyIsOther;
  };
  std::vector<Hit> hits;
  std::vector<std::string> triggers;
  // Gets one entry per fixedUpdate, so back() is the speed the body had going into the latest
  // step.
  std::vector<float> speedsBeforeStep;
  int* hitCount = nullptr;  // outlives the recorder, for objects a test removes
  bool destroyOtherOnHit = false;
  bool destroySelfOnHit = false;
  bool startedAtFirstHit = false;
  std::function<void(Recorder&)> onUpdate;  // extra behaviour, not a field

  void update() override {
    if (onUpdate) onUpdate(*this);
  }
  void fixedUpdate() override {
    // The body is looked up each time, so it may be added after the recorder; without one no speed
    // is stored.
    if (auto* rb = gameObject().getComponent<Rigidbody2D>()) speedsBeforeStep.push_back(rb->velocity().length());
  }
  void onCollisionEnter(const Collision2D& c) override {
    // Must come before the push_back below, since an empty list is what marks the first hit.
    if (hits.empty()) startedAtFirstHit = started();
    // contacts[0] is read only when there is a contact point; otherwise the normal stays a default
    // Vec2.
    hits.push_back({c.gameObject->name(), c.relativeVelocity, c.contactCount,
                    c.contactCount ? c.contacts[0].normal : Vec2{}, c.rigidbody == c.collider->attachedRigidbody()});
    if (hitCount) ++*hitCount;
    if (destroyOtherOnHit) gameObject().scene()->destroy(*c.gameObject);
    // Comes last, after the hit is stored and counted, so the handler touches no member once it
    // has asked for its own object's removal.
    if (destroySelfOnHit) gameObject().scene()->destroy(gameObject());
  }
  void onTriggerEnter(Collider2D& other) override { triggers.push_back(other.gameObject().name()); }
};

class Events : public PhysicsTest {};

// The crate is created during an update and already overlaps the ground, so its collision is due
// at once. The recorder notes at its first hit whether its start had run by then.
TEST_F(Events, ABodySpawnedIntoAContactHasStartedWhenItsCollisionComes) {
  ground();
  Recorder* spawned = nullptr;
  GameObject& spawner = scene().create("spawner");
  spawner.addComponent<Recorder>().onUpdate = [&](Recorder& self) {
    // update runs again on later frames; without this check each one would create another crate.
    if (spawned) return;
    GameObject& crate = self.engine().scene().create("crate");
    crate.transform().setLocalPosition({0, 0.4f, 0});  // sunk into the ground
    crate.addComponent<Rigidbody2D>();
    crate.addComponent<BoxCollider2D>();
    spawned = &crate.addComponent<Recorder>();
  };
  steps(3);
  ASSERT_NE(spawned, nullptr);
  ASSERT_FALSE(spawned->hits.empty());
  EXPECT_TRUE(spawned->startedAtFirstHit);
}

// The ball's centre starts at 3 and its radius is 0.5, so it falls 2.5 m and should land at sqrt(2
// * 9.81 * 2.5), about 7 m/s. At 0.02 s a step that takes some 36 steps, well within the loop's
// limit of 80.
TEST_F(Events, DroppedBodyReportsItsFallSpeedAsRelativeVelocity) {
  GameObject& floor = ground();
  auto& floorLog = floor.addComponent<Recorder>();
  GameObject& ball = scene().create("ball");
  ball.transform().setLocalPosition({0, 3, 0});
  ball.addComponent<Rigidbody2D>();
  ball.addComponent<CircleCollider2D>({.radius = 0.5f});
  auto& log = ball.addComponent<Recorder>();
  steps(1);  // starts run
  // Stops on the very step of the first hit, so the last recorded speed below belongs to that
  // step.
  for (int i = 0; i < 80 && log.hits.empty(); ++i) steps(1);
  ASSERT_EQ(log.hits.size(), 1u);
  const auto& hit = log.hits[0];
  EXPECT_EQ(hit.other, "ground");
  const float speedBefore = log.speedsBeforeStep.back();
  const float measured = hit.relativeVelocity.length();
  EXPECT_GE(measured, speedBefore - 1e-3f);
  // One step of gravity adds 9.81 * 0.02, about 0.2 m/s, so the check holds whether the speed is
  // taken before or after gravity is applied in the step.
  EXPECT_LE(measured, speedBefore + 9.81f * 0.02f + 1e-3f) << "at most this step's gravity on top";
  EXPECT_NEAR(measured, std::sqrt(2 * 9.81f * 2.5f), 0.35f);
  // Relative velocity is the other side's minus one's own: 0 minus about -7 is positive for the
  // ball, and the floor sees the same value with the opposite sign.
  EXPECT_GT(hit.relativeVelocity.y, 0) << "the ground comes up at the falling ball";
  EXPECT_GT(hit.normal.y, 0.9f) << "normal points from the ground to the ball";
  EXPECT_EQ(hit.contactCount, 1) << "a ball meets flat ground at one point";
  ASSERT_EQ(floorLog.hits.size(), 1u);
  EXPECT_EQ(floorLog.hits[0].other, "ball");
  EXPECT_LT(floorLog.hits[0].relativeVelocity.y, 0);
  steps(50);
  EXPECT_EQ(log.hits.size(), 1u) << "resting contact reports no new enter";
}

// One landing has to give one enter to the child that holds the collider and one to the object
// that holds the body, not two to either.
TEST_F(Events, ChildColliderEventsReachTheChildAndTheBodysObject) {
  ground();
  GameObject& body = scene().create("body");
  body.transform().setLocalPosition({0, 2, 0});
  body.addComponent<Rigidbody2D>();
  auto& bodyLog = body.addComponent<Recorder>();
  GameObject& foot = box("foot", {0, -0.5f}, {0.5f, 0.5f}, false, &body);
  auto& footLog = foot.addComponent<Recorder>();
  steps(60);
  ASSERT_EQ(footLog.hits.size(), 1u);
  ASSERT_EQ(bodyLog.hits.size(), 1u);
  EXPECT_EQ(bodyLog.hits[0].other, "ground");
}

// Events nothing takes are not made: a contact is recorded only when a component on either
// side listens, and the body's object listening for a child collider counts as that side's.
TEST_F(Events, OnlyTheBodysObjectListeningForItsChildColliderStillHearsIt) {
  ground();
  GameObject& body = scene().create("body");
  body.transform().setLocalPosition({0, 2, 0});
  body.addComponent<Rigidbody2D>();
  box("foot", {0, -0.5f}, {0.5f, 0.5f}, false, &body);
  GameObject& quiet = box("quiet", {3, 2}, {0.5f, 0.5f});
  steps(1);
  // Whether anyone listens therefore can't be settled once when the body starts; a recorder added
  // later has to count as well.
  auto& bodyLog = body.addComponent<Recorder>();  // added after the body started
  steps(60);
  ASSERT_EQ(bodyLog.hits.size(), 1u);
  EXPECT_EQ(bodyLog.hits[0].other, "ground");
  // A box 0.5 high rests with its centre at 0.25, so anything below 0.3 means it landed.
  EXPECT_LT(rb(quiet).body()->GetPosition().y, 0.3f) << "the crate nobody listens to landed all the same";
}

TEST_F(Events, GameObjectIsTheOtherBodysObject) {
  GameObject& floor = ground();
  auto& floorLog = floor.addComponent<Recorder>();
  GameObject& body = scene().create("crate");
  body.transform().setLocalPosition({0, 2, 0});
  body.addComponent<Rigidbody2D>();
  box("lid", {0, 0}, {1, 1}, false, &body);
  steps(60);
  ASSERT_EQ(floorLog.hits.size(), 1u);
  EXPECT_EQ(floorLog.hits[0].other, "crate") << "the body's object, not the child collider's";
}

// The U is concave and has to be split into several Box2D fixtures. Its flat base can touch the
// ground with more than one of them, and those contacts must be merged into one enter per pair of
// colliders.
TEST_F(Events, ConvexPiecesOfOneColliderReportOneEnter) {
  ground();
  GameObject& u = scene().create("U");
  u.transform().setLocalPosition({0, 2, 0});
  u.addComponent<Rigidbody2D>();
  auto& poly = u.addComponent<PolygonCollider2D>();
  poly.setPoints({{-1, 0}, {1, 0}, {1, 1}, {0.5f, 1}, {0.5f, 0.3f}, {-0.5f, 0.3f}, {-0.5f, 1}, {-1, 1}});
  // With a single fixture there would be nothing to merge and the test would prove nothing.
  ASSERT_GE(poly.fixtures().size(), 2u);
  auto& log = u.addComponent<Recorder>();
  steps(80);
  EXPECT_EQ(log.hits.size(), 1u);
}

// Both sides hear of the entry, and neither gets a collision. The zone spans y from -2 to 2; 60
// steps are 1.2 s, in which a free fall covers about 7 m, taking the ball from 4 to about -3.
TEST_F(Events, TriggerReportsEntriesAndDoesNotPushBack) {
  GameObject& zone = box("zone", {0, 0}, {4, 4}, false);
  zone.getComponent<BoxCollider2D>()->setTrigger(true);
  auto& zoneLog = zone.addComponent<Recorder>();
  GameObject& ball = box("ball", {0, 4});
  auto& ballLog = ball.addComponent<Recorder>();
  steps(60);
  ASSERT_EQ(zoneLog.triggers.size(), 1u);
  EXPECT_EQ(zoneLog.triggers[0], "ball");
  ASSERT_EQ(ballLog.triggers.size(), 1u);
  EXPECT_EQ(ballLog.triggers[0], "zone");
  EXPECT_TRUE(zoneLog.hits.empty());
  EXPECT_LT(rb(ball).position().y, -2) << "fell straight through";
}

TEST_F(Events, RemovingObjectsInsideHandlersIsSafeAndRemovedObjectsHearNothingMore) {
  GameObject& floor = ground();
  auto& floorLog = floor.addComponent<Recorder>();
  floorLog.destroyOtherOnHit = true;
  // Each box starts 0.3 higher than the one before, which spreads the landings and removals over
  // several steps. The eraser starts level with b0, so two objects go in the same step.
  for (int i = 0; i < 5; ++i) box("b" + std::to_string(i), {i * 1.5f - 3, 1 + i * 0.3f});
  GameObject& eraser = box("eraser", {10, 1});
  auto& eraserLog = eraser.addComponent<Recorder>();
  eraserLog.destroySelfOnHit = true;
  steps(120);
  // Five boxes and the eraser make six. The floor's count must not depend on which side of the
  // eraser's contact is told first.
  EXPECT_EQ(floorLog.hits.size(), 6u);
  EXPECT_EQ(physics().rigidbodyCount(), 0u);
  // Only the ground is left.
  EXPECT_EQ(scene().objects().size(), 1u);
}

// Both recorders sit on the same object and are due the same event. The first one asks for the
// object's removal, so delivery has to check for that between one component and the next.
TEST_F(Events, ComponentsOfAnObjectRemovedByAnEarlierHandlerHearNothing) {
  ground();
  GameObject& ball = box("ball", {0, 2});
  int firstHits = 0, secondHits = 0;  // the recorders go with the ball
  auto& first = ball.addComponent<Recorder>();
  first.destroySelfOnHit = true;
  first.hitCount = &firstHits;
  ball.addComponent<Recorder>().hitCount = &secondHits;
  steps(60);
  EXPECT_EQ(firstHits, 1);
  EXPECT_EQ(secondHits, 0);
}

TEST_F(Events, PointEffectorPushesAwayAndPullsIn) {
  // With gravity off, the effector is the only thing that can move the boxes.
  physics().setGravity({0, 0});
  // The effector's reach is its object's trigger circle of radius 3: the box at 1 is inside, the
  // one at 10 is outside.
  auto effectorAt = [&](Vec2 p, float magnitude) -> GameObject& {
    GameObject& e = scene().create("blast");
    e.transform().setLocalPosition({p.x, p.y, 0});
    auto& area = e.addComponent<CircleCollider2D>();
    area.setRadius(3);
    area.setTrigger(true);
    e.addComponent<PointEffector2D>().forceMagnitude = magnitude;
    return e;
  };
  GameObject& pushed = box("pushed", {1, 0});
  GameObject& outside = box("outside", {10, 0});
  GameObject& blast = effectorAt({0, 0}, 50);
  steps(5);
  EXPECT_GT(rb(pushed).velocity().x, 0.5f);
  // The box lies straight along x from the centre, so a push away from the centre has no y part.
  EXPECT_NEAR(rb(pushed).velocity().y, 0, 1e-3);
  EXPECT_EQ(rb(outside).velocity().x, 0);
  // The first effector is gone before the second is made, and the second stands at x = 20, out of
  // reach of the box at 10.
  scene().destroy(blast);
  steps(1);
  GameObject& pulled = box("pulled", {20, 2});
  effectorAt({20, 0}, -50);
  steps(5);
  // The box is 2 m above the centre, so a pull towards it shows as a negative y velocity.
  EXPECT_LT(rb(pulled).velocity().y, -0.5f);
}

// The effector has no object here; forceAt works from its fields and the distance alone. With a
// magnitude of 8 it gives 8 at any distance when constant, 8 / 4 = 2 for inverse linear at 4, and
// 8 / 2² = 2 for inverse squared at 2. A distanceScale of 2 turns the last into 8 / (2 * 2)² =
// 0.5.
TEST(EffectorFalloff, ForceFallsWithDistanceByMode) {
  PointEffector2D e;
  e.forceMagnitude = 8;
  e.forceMode = EffectorForceMode2D::Constant;
  EXPECT_FLOAT_EQ(e.forceAt(4), 8);
  e.forceMode = EffectorForceMode2D::InverseLinear;
  EXPECT_FLOAT_EQ(e.forceAt(4), 2);
  e.forceMode = EffectorForceMode2D::InverseSquared;
  EXPECT_FLOAT_EQ(e.forceAt(2), 2);
  e.distanceScale = 2;
  EXPECT_FLOAT_EQ(e.forceAt(2), 0.5f);
  EXPECT_TRUE(std::isfinite(e.forceAt(0))) << "no infinite push at the very centre";
}

}  // namespace
}  // namespace pz::test
