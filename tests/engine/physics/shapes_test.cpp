// Colliders: shapes, scale and mirroring, placement on bodies, default sizes, picks, ray casts
// and layers.

#include <box2d/box2d.h>

#include <array>
#include <random>

#include "engine/core/assets.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/physics/physics_fixture.h"

namespace pz::test {
namespace {

// Exercises colliders from their making to their removal, in a headless world that advances only
// when a test calls steps. Each test changes a transform, shape, layer, body or component, then
// looks at the outcome through the collider, through the world's picks and ray casts, or straight
// in Box2D's fixture lists. When a change shows is part of what is tested: picks see a new size at
// once, while scale changes and removals are read after a step. The BoxShapes tests need no world
// and compare polygons built along two routes.
class Shapes : public PhysicsTest {};

/// Extents of a collider's polygon fixtures in its body's frame, without Box2D's skin.
struct Extents {
  // The bounds start inside out, so the first corner replaces all four. A collider without polygon
  // fixtures leaves them that way, with minX above maxX.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
Extents extentsOf(const Collider2D& c) {
  Extents e;
  for (b2Fixture* f : c.fixtures()) {
    // The cast gives null for a circle, which is then skipped. Corners are read instead of the
    // fixture's bounding box because that box includes the skin.
    auto* poly = dynamic_cast<b2PolygonShape*>(f->GetShape());
    if (!poly) continue;
    for (int i = 0; i < poly->m_count; ++i) {
      e.minX = std::min(e.minX, poly->m_vertices[i].x);
      e.maxX = std::max(e.maxX, poly->m_vertices[i].x);
      e.minY = std::min(e.minY, poly->m_vertices[i].y);
      e.maxY = std::max(e.maxY, poly->m_vertices[i].y);
    }
  }
  return e;
}

// The sprite has 32 pixels to the unit, so 64 by 16 pixels measure 2 by 0.5 units.
std::shared_ptr<Sprite> solidSprite(int w, int h, Vec2 pivot = {0.5f, 0.5f}) {
  auto tex = std::make_shared<Texture>(
      w, h, std::vector<Color32>(static_cast<std::size_t>(w) * h, Color32{255, 255, 255, 255}));
  return std::make_shared<Sprite>(tex, 32.0f, pivot);
}

// Every shape kind is found as a Collider2D, and nothing else is: the family is told apart by a
// tag rather than a cast, so a kind that lost its place in the family would go unseen.
TEST_F(Shapes, EveryShapeKindIsACollider2DAndNothingElseIs) {
  GameObject& o = scene().create("shapes");
  o.addComponent<Rigidbody2D>();
  // A braced list is evaluated from left to right, so the shapes are added in the order box,
  // circle, polygon, and the lookups below can rely on it.
  Collider2D* kinds[] = {&o.addComponent<BoxCollider2D>(), &o.addComponent<CircleCollider2D>(),
                         &o.addComponent<PolygonCollider2D>()};
  EXPECT_EQ(o.getComponent<Collider2D>(), kinds[0]) << "the first shape, not the body before it";
  const std::vector<Collider2D*> found = o.getComponents<Collider2D>();
  EXPECT_EQ(found, std::vector<Collider2D*>(std::begin(kinds), std::end(kinds)));
  EXPECT_EQ(scene().create("bare").getComponent<Collider2D>(), nullptr);
  EXPECT_EQ(o.getComponent<CircleCollider2D>(), kinds[1]);
}

TEST_F(Shapes, ShrinkingABodyByHalfHalvesItsBoxAndGrowingRestoresIt) {
  GameObject& o = box("b", {0, 5}, {1, 2});
  rb(o).setGravityScale(0);
  auto& collider = *o.getComponent<BoxCollider2D>();
  EXPECT_NEAR(extentsOf(collider).maxX, 0.5f, 1e-5);
  o.transform().setLocalScale({0.5f, 0.5f, 1});
  steps(1);
  // The box is 1 wide and 2 high, so its half extents are 0.5 and 1. At half scale they become
  // 0.25 and 0.5.
  EXPECT_NEAR(extentsOf(collider).maxX, 0.25f, 1e-5);
  EXPECT_NEAR(extentsOf(collider).maxY, 0.5f, 1e-5);
  EXPECT_NEAR(rb(o).body()->GetMass(), 1, 1e-4) << "the mass stays what was set";
  o.transform().setLocalScale({1, 1, 1});
  steps(1);
  EXPECT_NEAR(extentsOf(collider).maxY, 1, 1e-5);
}

TEST_F(Shapes, ParentScaleShrinksChildColliders) {
  GameObject& parent = scene().create("parent");
  parent.addComponent<Rigidbody2D>({.gravityScale = 0});
  // The child has no body of its own, so its box hangs on the parent's body and its extents are
  // measured in that body's frame.
  GameObject& child = box("child", {2, 0}, {1, 1}, false, &parent);
  auto& collider = *child.getComponent<BoxCollider2D>();
  EXPECT_EQ(collider.attachedRigidbody(), parent.getComponent<Rigidbody2D>());
  EXPECT_NEAR(extentsOf(collider).minX, 1.5f, 1e-5);
  parent.transform().setLocalScale({0.5f, 0.5f, 1});
  steps(1);
  // The parent's scale acts on the child's offset as well as on its size: the centre goes from 2
  // to 1 and the half width from 0.5 to 0.25, which gives 0.75 to 1.25.
  EXPECT_NEAR(extentsOf(collider).minX, 0.75f, 1e-5);
  EXPECT_NEAR(extentsOf(collider).maxX, 1.25f, 1e-5);
}

TEST_F(Shapes, NegativeXScaleMirrorsAPolygon) {
  GameObject& o = scene().create("wedge");
  o.transform().setLocalScale({-1, 1, 1});
  // The mirror is already in place when the collider is added, so this covers the first build. The
  // change back to scale 1 further down covers a rebuild of an existing shape.
  o.addComponent<PolygonCollider2D>({.points = {{0, 0}, {1, 0}, {0, 1}}});
  auto* collider = o.getComponent<PolygonCollider2D>();
  EXPECT_TRUE(collider->overlapPoint({-0.2f, 0.2f}));
  EXPECT_FALSE(collider->overlapPoint({0.2f, 0.2f}));
  o.transform().setLocalScale({1, 1, 1});
  steps(1);
  EXPECT_TRUE(collider->overlapPoint({0.2f, 0.2f}));
  EXPECT_FALSE(collider->overlapPoint({-0.2f, 0.2f}));
}

/// The two polygons to the bit: corners, normals and centroid.
testing::AssertionResult samePolygon(const b2PolygonShape& a, const b2PolygonShape& b) {
  if (a.m_count != b.m_count) return testing::AssertionFailure() << a.m_count << " corners against " << b.m_count;
  for (int v = 0; v < a.m_count; ++v) {
    // Box2D's == on vectors compares both coordinates exactly, without a tolerance, so a
    // difference in the last digit already fails.
    if (!(a.m_vertices[v] == b.m_vertices[v])) return testing::AssertionFailure() << "corner " << v << " differs";
    if (!(a.m_normals[v] == b.m_normals[v])) return testing::AssertionFailure() << "normal " << v << " differs";
  }
  if (!(a.m_centroid == b.m_centroid)) return testing::AssertionFailure() << "the centroid differs";
  return testing::AssertionSuccess();
}

TEST(BoxShapes, ABoxTakesTheShapeTheGeneralHullGivesItHoweverItIsMapped) {
  // Boxes skip the hull's sort; the shape must be the very one the hull gives, to the bit, or a
  // saved world would play out otherwise. The hull is made to run by a fifth point, the centre,
  // which it drops.
  const float c = std::cos(0.7f), s = std::sin(0.7f);
  struct Case {
    const char* what;
    Vec2 size;
    // The first four numbers are the linear part, the last two the shift. The mirrored case has
    // determinant -c*c - s*s = -1, which turns the corner order round, while mirroring both ways
    // gives +1 and amounts to a half turn.
    Affine2 toBody;
  };
  const Case cases[] = {
      {"upright", {0.36f, 0.58f}, {}},
      {"turned and moved", {0.18f, 0.44f}, {c, -s, s, c, 0.11f, -0.52f}},
      {"mirrored", {0.18f, 0.44f}, {-c, -s, -s, c, 0.3f, 0.1f}},
      {"mirrored both ways", {1, 2}, {-1, 0, 0, -1, 0, 0}},
      {"sheared and stretched", {1, 1}, {2, 0.5f, 0, 0.3f, 0, 0}},
      {"a sliver", {0.002f, 1}, {}},
      {"small, far from the origin", {0.02f, 0.02f}, {1, 0, 0, 1, 500, 500}},
      {"flat", {0, 1}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // This collider belongs to no object. buildShapes is handed the map to the body directly, so
    // any matrix can be tried without setting up transforms.
    BoxCollider2D box({.size = k.size});
    ShapeList quick, general;
    box.buildShapes(k.toBody, quick);
    const Vec2 h = k.size * 0.5f;
    const Vec2 points[] = {k.toBody.apply({-h.x, -h.y}), k.toBody.apply({h.x, -h.y}), k.toBody.apply({h.x, h.y}),
                           k.toBody.apply({-h.x, h.y}), k.toBody.apply({0, 0})};
    general.addPolygon(points, 5);
    // The counts are compared first because a box without area may yield no polygon; both routes
    // have to agree on that too.
    ASSERT_EQ(quick.polygons.size(), general.polygons.size());
    for (std::size_t i = 0; i < quick.polygons.size(); ++i)
      EXPECT_TRUE(samePolygon(quick.polygons[i], general.polygons[i])) << "polygon " << i;
  }
}

// Four corners are made into a polygon once and found again after: among many boxes, some made
// over and over, each comes out to the bit as it does when it is worked out afresh (here by a
// fifth corner repeating the first, which the polygon drops), degenerate ones included.
TEST(BoxShapes, ABoxMadeAgainIsTheBoxWorkedOutAfresh) {
  // The fixed seed makes every run draw the same quads and the same picks, so a failing quad
  // number can be found again.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spread(-3, 3), size(0, 1.5f);
  std::vector<std::array<Vec2, 4>> quads;
  for (int i = 0; i < 300; ++i) {
    // Every 17th quad has no height. That makes 18 flat ones among the 300, and number 0 is one of
    // them.
    const float a = spread(random), w = size(random), h = i % 17 == 0 ? 0 : size(random);
    const float c = std::cos(a), s = std::sin(a);
    const Vec2 at{spread(random), spread(random)};
    // w and h are half extents. Each corner is turned by the angle and shifted to the centre: (-w,
    // -h) becomes (-w*c + h*s, -w*s - h*c). The order runs counterclockwise from the lower left.
    quads.push_back({at + Vec2{-w * c + h * s, -w * s - h * c}, at + Vec2{w * c + h * s, w * s - h * c},
                     at + Vec2{w * c - h * s, w * s + h * c}, at + Vec2{-w * c - h * s, -w * s + h * c}});
  }
  for (int round = 0; round < 3000; ++round) {
    // Two rounds in three draw from the first eight quads, so those are asked for again and again,
    // the flat number 0 among them. The remaining rounds draw from all 300.
    const std::size_t pick = round % 3 == 0 ? random() % quads.size() : random() % 8;  // a few come often
    const auto& q = quads[pick];
    SCOPED_TRACE("quad " + std::to_string(pick));
    ShapeList made, afresh;
    const Vec2 five[] = {q[0], q[1], q[2], q[3], q[0]};
    ASSERT_EQ(made.addPolygon(q.data(), 4), afresh.addPolygon(five, 5));
    ASSERT_EQ(made.polygons.size(), afresh.polygons.size());
    // A degenerate quad gives no polygon on either side. The equal counts are then the whole
    // check, and reading element 0 would run past the end.
    if (made.polygons.empty()) continue;
    ASSERT_TRUE(samePolygon(made.polygons[0], afresh.polygons[0]));
  }
}

TEST_F(Shapes, ConcavePolygonIsSplitIntoConvexFixtures) {
  GameObject& o = scene().create("L");
  auto& poly = o.addComponent<PolygonCollider2D>();
  poly.setPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
  // A Box2D polygon is convex, so the L needs at least two of them. Only the lower bound is fixed,
  // which leaves the way of cutting free.
  EXPECT_GE(poly.fixtures().size(), 2u);
  EXPECT_TRUE(poly.overlapPoint({2.5f, 0.5f}));
  EXPECT_TRUE(poly.overlapPoint({0.5f, 2.5f}));
  EXPECT_FALSE(poly.overlapPoint({2, 2})) << "the notch of the L is empty";
}

TEST_F(Shapes, DegenerateShapesGiveNoFixtureAndNoCrash) {
  GameObject& flat = scene().create("flat");
  // Three points on one line enclose no area.
  flat.addComponent<PolygonCollider2D>({.points = {{0, 0}, {1, 0}, {2, 0}}});
  EXPECT_TRUE(flat.getComponent<PolygonCollider2D>()->fixtures().empty());
  GameObject& squashed = box("squashed", {0, 3});
  squashed.transform().setLocalScale({1e-9f, 1, 1});
  steps(2);
  EXPECT_TRUE(squashed.getComponent<BoxCollider2D>()->fixtures().empty());
  // A collider that lost its fixture to a tiny scale is still there, and has to build a fixture
  // again once the scale is usable.
  squashed.transform().setLocalScale({1, 1, 1});
  steps(1);
  EXPECT_EQ(squashed.getComponent<BoxCollider2D>()->fixtures().size(), 1u);
}

TEST_F(Shapes, ADefinitionBuildsOnceAndChangesInARowRebuildOnceAtTheStep) {
  GameObject& o = scene().create("b");
  o.addComponent<Rigidbody2D>({.gravityScale = 0});
  // The counter covers the whole world, so only differences from this reading are compared.
  const long long before = physics().fixtureBuilds();
  auto& box = o.addComponent<BoxCollider2D>(
      {.size = {2, 1}, .collider = {.offset = {1, 0}, .friction = 0.1f, .bounciness = 0.5f}});
  EXPECT_EQ(physics().fixtureBuilds() - before, 1);
  ASSERT_EQ(box.fixtures().size(), 1u);
  EXPECT_FLOAT_EQ(box.fixtures()[0]->GetFriction(), 0.1f);
  EXPECT_FLOAT_EQ(box.fixtures()[0]->GetRestitution(), 0.5f);
  // Size 2 by 1 at offset 1 covers x from 0 to 2, so 1.9 lies inside and -0.1 outside. A build
  // that ignored the offset would cover -1 to 1 and fail both checks.
  EXPECT_TRUE(box.overlapPoint({1.9f, 0}));
  EXPECT_FALSE(box.overlapPoint({-0.1f, 0}));
  box.setSize({4, 1});
  box.setOffset({0, 0});
  box.setSize({3, 3});
  // This count has to come before any shape query. A query brings waiting changes up to date, as
  // the next test shows, and would add a build before the step.
  EXPECT_EQ(physics().fixtureBuilds() - before, 1) << "the changes wait for the step";
  steps(1);
  EXPECT_EQ(physics().fixtureBuilds() - before, 2) << "and cost one rebuild there";
  EXPECT_TRUE(box.overlapPoint({1.4f, 1.4f}));
  EXPECT_FALSE(box.overlapPoint({1.9f, 0}));
}

TEST_F(Shapes, AQueryAfterAShapeChangeSeesTheNewShape) {
  GameObject& o = box("b", {0, 0}, {1, 1}, false);
  auto& shape = *o.getComponent<BoxCollider2D>();
  shape.setSize({4, 1});
  // No step runs in this test. A width of 4 reaches x = 2, so 1.8 is inside; after the change to 1
  // by 4 it is outside, and the ray coming down from y = 5 meets the top at y = 2.
  EXPECT_EQ(physics().overlapPoint({1.8f, 0}), &shape);
  shape.setSize({1, 4});
  EXPECT_EQ(physics().overlapPoint({1.8f, 0}), nullptr);
  auto hit = physics().raycast({0, 5}, {0, -1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.y, 2, 1e-4);
  shape.setSize({1, 1});
  EXPECT_TRUE(shape.overlapPoint({0.4f, 0})) << "and so does the collider itself";
  EXPECT_FALSE(shape.overlapPoint({0, 1.8f}));
}

TEST_F(Shapes, AColliderRemovedBeforeItsRebuildIsForgotten) {
  GameObject& o = box("b", {0, 2});
  GameObject& other = box("c", {3, 2});
  o.getComponent<BoxCollider2D>()->setSize({2, 2});
  other.getComponent<BoxCollider2D>()->setSize({2, 2});
  // Two ways of going are covered: here the collider is destroyed and its object stays, on the
  // next line the whole object goes.
  scene().destroy(*o.getComponent<BoxCollider2D>());
  scene().destroy(other);
  scene().flushRemovals();  // gone while their rebuilds wait
  EXPECT_EQ(physics().overlapPoint({0, 2}), nullptr) << "the query would touch them if the world still held them";
  steps(2);
  EXPECT_EQ(physics().overlapPoint({3, 2}), nullptr);
}

TEST_F(Shapes, BoxSizeDefaultsToTheSpriteOrOneByOne) {
  GameObject& plain = scene().create("plain");
  EXPECT_EQ(plain.addComponent<BoxCollider2D>().size(), (Vec2{1, 1}));
  GameObject& drawn = scene().create("drawn");
  drawn.addComponent<SpriteRenderer>().sprite = solidSprite(64, 16, {0, 0});
  auto& collider = drawn.addComponent<BoxCollider2D>();
  EXPECT_EQ(collider.size(), (Vec2{2, 0.5f}));
  // The pivot is the sprite's lower left corner, so its middle lies at half its size, (1, 0.25),
  // and the box is shifted there.
  EXPECT_EQ(collider.offset(), (Vec2{1, 0.25f})) << "fits the sprite whatever its pivot";
  GameObject& set = scene().create("set");
  set.addComponent<SpriteRenderer>().sprite = solidSprite(64, 16);
  BoxCollider2D preset;
  preset.setSize({3, 3});
  // The clone carries its size of 3 by 3 onto an object whose sprite measures 2 by 0.5. Attaching
  // must not replace a size that was already set.
  auto& kept = static_cast<BoxCollider2D&>(set.attach(preset.clone()));
  EXPECT_EQ(kept.size(), (Vec2{3, 3}));
}

TEST_F(Shapes, PolygonOutlineIsTracedFromTheSprite) {
  // An L-shaped sprite: the traced collider covers the solid pixels only.
  const int w = 32, h = 32;
  std::vector<Color32> px(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < 12 || y >= 20) px[y * w + x] = {200, 100, 50, 255};
  auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(w, h, px), 32.0f, Vec2{0, 0});
  GameObject& o = scene().create("traced");
  o.addComponent<SpriteRenderer>().sprite = sprite;
  auto& poly = o.addComponent<PolygonCollider2D>();
  EXPECT_EQ(poly.pathCount(), 1u);
  // Pixel rows count down from the top of the sprite. The point (0.2, 0.8) is about column 6, row
  // 6, in the solid left bar; (0.8, 0.2) is about row 25, in the solid bottom bar; (0.8, 0.8)
  // falls in the clear corner.
  EXPECT_TRUE(poly.overlapPoint({0.2f, 0.8f}));
  EXPECT_TRUE(poly.overlapPoint({0.8f, 0.2f}));
  EXPECT_FALSE(poly.overlapPoint({0.8f, 0.8f}));
  // Eight corners is Box2D's usual limit for one polygon, so a longer traced outline has to be cut
  // into pieces.
  for (b2Fixture* f : poly.fixtures()) EXPECT_LE(static_cast<b2PolygonShape*>(f->GetShape())->m_count, 8);
}

TEST_F(Shapes, CollidersWithoutABodyGetAStaticBodyAndJoinABodyAddedLater) {
  GameObject& o = box("b", {0, 5}, {1, 1}, false);
  auto& collider = *o.getComponent<BoxCollider2D>();
  EXPECT_EQ(collider.attachedRigidbody(), nullptr);
  EXPECT_EQ(collider.fixtures().front()->GetBody()->GetType(), b2_staticBody);
  auto& body = o.addComponent<Rigidbody2D>();
  EXPECT_EQ(collider.attachedRigidbody(), &body);
  steps(10);
  EXPECT_LT(body.position().y, 5);
  // The body goes, the collider stays behind as static scenery.
  scene().destroy(body);
  steps(1);
  EXPECT_EQ(collider.attachedRigidbody(), nullptr);
  // Exactly one fixture: the shape must neither vanish with the body nor be left over twice.
  ASSERT_EQ(collider.fixtures().size(), 1u);
  EXPECT_EQ(collider.fixtures().front()->GetBody()->GetType(), b2_staticBody);
}

// Walks Box2D's own linked lists instead of asking colliders, so a fixture that no collider holds
// any more is still counted.
int fixtureCount(const b2World& world) {
  int n = 0;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

/// An outline of a comb with teeth teeth: as many convex pieces, so as many fixtures.
PolygonCollider2D::Def comb(int teeth) {
  // The outline runs along the bottom and comes back over the teeth, counterclockwise. Two teeth
  // give (0, 0), (2, 0), (1.5, 2), (1, 1), (0.5, 2), (0, 1).
  std::vector<Vec2> points = {{0, 0}, {float(teeth), 0}};
  for (int i = teeth; i > 0; --i) {
    points.push_back({float(i) - 0.5f, 2});
    points.push_back({float(i) - 1, 1});
  }
  return {.points = points};
}

// A body going with its shapes: those that stay move to the next body up, those going with it
// leave nothing behind in Box2D, whichever order the removals come in.
TEST_F(Shapes, ABodyThatGoesHandsItsStayingShapesUpAndTakesTheRest) {
  GameObject& top = box("top", {0, 0});
  GameObject& middle = box("middle", {0, 2}, {1, 1}, true, &top);
  // Offsets add up along the parents: this box stands at (2, 2) in the world and the next one at
  // (-2, 2), both on the middle body.
  GameObject& staying = box("staying", {2, 0}, {1, 1}, false, &middle);
  GameObject& going = box("going", {-2, 0}, {1, 1}, false, &middle);
  steps(1);
  ASSERT_EQ(going.getComponent<Collider2D>()->attachedRigidbody(), &rb(middle));
  auto fixturesInWorld = [&] { return fixtureCount(physics().box2d()); };
  const int before = fixturesInWorld();
  scene().destroy(going);
  scene().destroy(rb(middle));
  steps(1);
  // Only the box of the destroyed object is gone. The middle object loses just its body, so its
  // own box and the staying one move up to the top body.
  EXPECT_EQ(fixturesInWorld(), before - 1);
  b2Body* topBody = rb(top).body();
  for (GameObject* o : {&middle, &staying}) {
    auto& c = *o->getComponent<Collider2D>();
    EXPECT_EQ(c.attachedRigidbody(), &rb(top)) << o->name();
    ASSERT_EQ(c.fixtures().size(), 1u) << o->name();
    EXPECT_EQ(c.fixtures().front()->GetBody(), topBody) << o->name();
  }
  EXPECT_EQ(physics().overlapPoint({-2, 2}), nullptr);
  EXPECT_EQ(physics().overlapPoint({2, 2}), staying.getComponent<Collider2D>());

  // The top body goes with everything under it: nothing of theirs is left.
  scene().destroy(top);
  steps(1);
  // All four boxes counted at the start are gone by now: one in the first round, three with the
  // top object.
  EXPECT_EQ(fixturesInWorld(), before - 4);
  EXPECT_EQ(physics().overlapPoint({0, 0}), nullptr);
}

// A shape of many pieces goes whole with its object, whichever of its shape and body the object
// lists first, and as static scenery without a body.
TEST_F(Shapes, AShapeOfManyPiecesGoesWithItsObjectWhateverTheOrderOfItsComponents) {
  const int bodies = physics().box2dBodyCount(), fixtures = fixtureCount(physics().box2d());
  for (bool colliderFirst : {false, true}) {
    GameObject& o = scene().create("comb");
    if (!colliderFirst) o.addComponent<Rigidbody2D>();
    auto& shape = o.addComponent<PolygonCollider2D>(comb(40));
    if (colliderFirst) o.addComponent<Rigidbody2D>();
    box("child", {0, 3}, {1, 1}, false, &o);
    GameObject& scenery = scene().create("scenery");
    scenery.transform().setLocalPosition({0, -20, 0});
    scenery.addComponent<PolygonCollider2D>(comb(40));
    steps(1);
    ASSERT_EQ(shape.attachedRigidbody(), &rb(o));
    ASSERT_GT(shape.fixtures().size(), 40u);
    // The body's comb and the scenery's comb have the same number of pieces, hence the factor 2;
    // the one extra fixture is the child's box.
    EXPECT_EQ(fixtureCount(physics().box2d()), fixtures + 2 * int(shape.fixtures().size()) + 1);
    scene().destroy(o);
    scene().destroy(scenery);
    steps(1);
    EXPECT_EQ(physics().box2dBodyCount(), bodies) << "collider first: " << colliderFirst;
    EXPECT_EQ(fixtureCount(physics().box2d()), fixtures) << "collider first: " << colliderFirst;
    EXPECT_EQ(physics().rigidbodyCount(), 0u);
  }
}

TEST_F(Shapes, MovingStaticSceneryByCodeMovesItsShape) {
  GameObject& wall = box("wall", {0, 0}, {1, 1}, false);
  wall.transform().setPosition({5, 5, 0});
  steps(1);
  // Both places are checked, since a stale shape left at the old position would still answer
  // there.
  EXPECT_EQ(physics().overlapPoint({5, 5}), wall.getComponent<Collider2D>());
  EXPECT_EQ(physics().overlapPoint({0, 0}), nullptr);
}

TEST_F(Shapes, DisabledColliderHasNoShape) {
  GameObject& o = box("b", {0, 0}, {1, 1}, false);
  auto& c = *o.getComponent<BoxCollider2D>();
  c.setEnabled(false);
  EXPECT_EQ(physics().overlapPoint({0, 0}), nullptr);
  c.setEnabled(true);
  EXPECT_EQ(physics().overlapPoint({0, 0}), &c);
}

TEST_F(Shapes, PickFindsTheChildColliderAndNothingOverEmptySpace) {
  GameObject& doll = scene().create("doll");
  doll.addComponent<Rigidbody2D>({.gravityScale = 0});
  GameObject& hand = box("hand", {3, 0}, {0.5f, 0.5f}, false, &doll);
  EXPECT_EQ(physics().overlapPoint({10, 10}), nullptr);
  // A ray without direction acts as a pick at its origin. It finds nothing here, and further down
  // it reports distance 0 and the origin itself as the hit point.
  EXPECT_FALSE(physics().raycast({10, 10}, {0, 0}).has_value());
  Collider2D* picked = physics().overlapPoint({3.1f, 0.1f});
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(&picked->gameObject(), &hand);
  // The hit names the child's object, while the body belongs to the doll above it. Code that grabs
  // a limb needs both.
  EXPECT_EQ(picked->attachedRigidbody(), doll.getComponent<Rigidbody2D>());
  auto hit = physics().raycast({3.1f, 0.1f}, {0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject(), &hand);
  EXPECT_EQ(hit->distance, 0);
  EXPECT_EQ(hit->point, (Vec2{3.1f, 0.1f}));
}

TEST_F(Shapes, PicksLeaveOutTheIgnoreRaycastLayerUnlessAsked) {
  GameObject& o = box("b", {0, 0}, {1, 1}, false);
  o.setLayer(kIgnoreRaycastLayer);
  EXPECT_EQ(physics().overlapPoint({0, 0}), nullptr);
  EXPECT_EQ(physics().overlapPoint({0, 0}, kAllLayers), o.getComponent<Collider2D>());
  // The box lies straight in the path of this ray, so only its layer can make the ray miss.
  EXPECT_FALSE(physics().raycast({-5, 0}, {1, 0}).has_value());
}

TEST_F(Shapes, ARepeatedPickAtOnePointSeesEveryChangeBetweenPicks) {
  const Vec2 at{0, 5};
  // Every pick but the last asks for this same point, so an answer kept from an earlier pick would
  // show up as a wrong result.
  EXPECT_EQ(physics().overlapPoint(at), nullptr);
  GameObject& o = box("falling", at, {1, 1});
  Collider2D* c = o.getComponent<Collider2D>();
  EXPECT_EQ(physics().overlapPoint(at), c) << "a shape built since the last pick";
  o.setLayer(kIgnoreRaycastLayer);
  EXPECT_EQ(physics().overlapPoint(at), nullptr) << "a layer changed since the last pick";
  o.setLayer(0);
  EXPECT_EQ(physics().overlapPoint(at), c);
  steps(30);
  EXPECT_EQ(physics().overlapPoint(at), nullptr) << "the body fell away in the steps since";
  c->setEnabled(false);
  // The pick follows the body to where it is now, so a miss can only come from disabling the
  // collider and not from the fall.
  EXPECT_EQ(physics().overlapPoint(o.transform().position().xy()), nullptr) << "a shape removed since";
}

TEST_F(Shapes, RaycastReportsTheFirstHit) {
  GameObject& near = box("near", {3, 0}, {1, 1}, false);
  box("far", {6, 0}, {1, 1}, false);
  // The direction has length 2, yet distance is measured in world units: the near face at 2.5
  // gives distance 2.5, and fraction 2.5 / 10 = 0.25 of the allowed length.
  auto hit = physics().raycast({0, 0}, {2, 0}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject(), &near);
  EXPECT_NEAR(hit->point.x, 2.5f, 0.02f);
  EXPECT_NEAR(hit->distance, 2.5f, 0.02f);
  EXPECT_NEAR(hit->fraction, 0.25f, 0.01f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4);
  EXPECT_FALSE(physics().raycast({0, 0}, {1, 0}, 2).has_value()) << "too short";
  EXPECT_FALSE(physics().raycast({0, 0}, {-1, 0}).has_value());
  EXPECT_TRUE(physics().raycast({0, 0}, {1, 0}).has_value()) << "unlimited length";
  auto inside = physics().raycast({3, 0}, {1, 0}, 1);
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(inside->distance, 0) << "a ray starting inside a collider hits it at once";
}

TEST_F(Shapes, LayerTenFallsThroughTheGroundAndOthersLand) {
  ground();
  GameObject& ghost = box("ghost", {0, 2});
  ghost.setLayer(10);
  GameObject& solid = box("solid", {3, 2});
  solid.setLayer(8);
  steps(100);
  EXPECT_LT(rb(ghost).position().y, -5);
  // The ground's top is at y = 0, so a box of height 1 comes to rest with its centre at 0.5.
  EXPECT_NEAR(rb(solid).position().y, 0.5f, 0.05f);
  // Leaving layer 10 at run time makes it solid again.
  GameObject& late = box("late", {6, 2});
  late.setLayer(10);
  steps(1);
  // The step before has already run with the old layer, so the change must reach a fixture that
  // exists.
  late.setLayer(0);
  steps(100);
  EXPECT_NEAR(rb(late).position().y, 0.5f, 0.05f);
}

TEST_F(Shapes, IgnoredLayerPairsPassThroughEachOther) {
  ground().setLayer(4);
  GameObject& o = box("b", {0, 2});
  o.setLayer(5);
  physics().setLayersCollide(4, 5, false);
  steps(60);
  // On the ground the box would rest at 0.5. The slab ends at y = -1, so a centre below -2 means
  // the box went right through.
  EXPECT_LT(rb(o).position().y, -2);
}

}  // namespace
}  // namespace pz::test
