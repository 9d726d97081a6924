// Taking and putting back what the Box2D world carries between steps (see exact_world.h). Box2D
// keeps all of it to itself: private members are reached by explicit instantiation, as in
// box2d_hidden.cpp, protected ones through a type derived from the class.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <box2d/box2d.h>

#include "engine/physics/box2d_hidden.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/exact_world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/world_helpers.h"

namespace pz {

namespace {

// An explicit instantiation may name a private member; each tag's friend hands out the member
// pointer its instantiation gave.
template <class Tag, typename Tag::type Member>
struct Reach {
  // Defining the friend inside the template makes each explicit instantiation below emit one
  // function, member(Tag), that returns the private member's pointer. Nothing of Reach itself is
  // ever used as an object.
  friend typename Tag::type member(Tag) { return Member; }
};

// The tag holds the pointer-to-member type and declares the same friend that Reach defines. Type
// must match the real member exactly, and each tag needs its own instantiation line further down,
// or member(Tag) has no body to link to.
#define PZ_HIDDEN(Tag, Class, Type, Member) \
  struct Tag {                              \
    using type = Type Class::*;             \
    friend type member(Tag);                \
  };
PZ_HIDDEN(BodyList, b2World, b2Body*, m_bodyList)
PZ_HIDDEN(NewContacts, b2World, bool, m_newContacts)
PZ_HIDDEN(StepComplete, b2World, bool, m_stepComplete)
PZ_HIDDEN(BodyPrev, b2Body, b2Body*, m_prev)
PZ_HIDDEN(BodyNext, b2Body, b2Body*, m_next)
PZ_HIDDEN(BodyContacts, b2Body, b2ContactEdge*, m_contactList)
PZ_HIDDEN(BodyFixtures, b2Body, b2Fixture*, m_fixtureList)
PZ_HIDDEN(BodyTransform, b2Body, b2Transform, m_xf)
PZ_HIDDEN(Tree, b2BroadPhase, b2DynamicTree, m_tree)
PZ_HIDDEN(PhaseProxies, b2BroadPhase, int32, m_proxyCount)
PZ_HIDDEN(MoveBuffer, b2BroadPhase, int32*, m_moveBuffer)
PZ_HIDDEN(MoveCapacity, b2BroadPhase, int32, m_moveCapacity)
PZ_HIDDEN(MoveCount, b2BroadPhase, int32, m_moveCount)
PZ_HIDDEN(TreeRoot, b2DynamicTree, int32, m_root)
PZ_HIDDEN(TreeNodes, b2DynamicTree, b2TreeNode*, m_nodes)
PZ_HIDDEN(TreeCount, b2DynamicTree, int32, m_nodeCount)
PZ_HIDDEN(TreeCapacity, b2DynamicTree, int32, m_nodeCapacity)
PZ_HIDDEN(TreeFree, b2DynamicTree, int32, m_freeList)
PZ_HIDDEN(TreeInsertions, b2DynamicTree, int32, m_insertionCount)
#undef PZ_HIDDEN

// Protected members: a derived type may name them.
struct FixtureAccess : b2Fixture {
  // The member belongs to b2Fixture, so this pointer has the type of a b2Fixture member. It can
  // therefore be applied to a plain b2Fixture with no cast to FixtureAccess.
  static constexpr auto next = &FixtureAccess::m_next;
  static constexpr auto proxies = &FixtureAccess::m_proxies;
  static constexpr auto proxyCount = &FixtureAccess::m_proxyCount;
};
struct ContactAccess : b2Contact {
  static constexpr auto flags = &ContactAccess::m_flags;
  static constexpr auto prev = &ContactAccess::m_prev;
  static constexpr auto next = &ContactAccess::m_next;
  static constexpr auto nodeA = &ContactAccess::m_nodeA;
  static constexpr auto nodeB = &ContactAccess::m_nodeB;
  static constexpr auto toiCount = &ContactAccess::m_toiCount;
  static constexpr auto toi = &ContactAccess::m_toi;
  // The flag names are protected in b2Contact too, so their values are handed out here for
  // applyExact and captureExact to test.
  static constexpr std::uint32_t filterFlag = e_filterFlag;
  static constexpr std::uint32_t toiFlag = e_toiFlag;
  // Box2D's own factory picks the contact class from the two shape types. It swaps the fixtures
  // when the pair is registered the other way round, which is why applyExact asks keepsOrder
  // first.
  static b2Contact* create(b2Fixture* a, int32 ia, b2Fixture* b, int32 ib, b2BlockAllocator* allocator) {
    return Create(a, ia, b, ib, allocator);
  }
};

// In the template's own namespace, as the language asks.
template struct Reach<BodyList, &b2World::m_bodyList>;
template struct Reach<NewContacts, &b2World::m_newContacts>;
template struct Reach<StepComplete, &b2World::m_stepComplete>;
template struct Reach<BodyPrev, &b2Body::m_prev>;
template struct Reach<BodyNext, &b2Body::m_next>;
template struct Reach<BodyContacts, &b2Body::m_contactList>;
template struct Reach<BodyFixtures, &b2Body::m_fixtureList>;
template struct Reach<BodyTransform, &b2Body::m_xf>;
template struct Reach<Tree, &b2BroadPhase::m_tree>;
template struct Reach<PhaseProxies, &b2BroadPhase::m_proxyCount>;
template struct Reach<MoveBuffer, &b2BroadPhase::m_moveBuffer>;
template struct Reach<MoveCapacity, &b2BroadPhase::m_moveCapacity>;
template struct Reach<MoveCount, &b2BroadPhase::m_moveCount>;
template struct Reach<TreeRoot, &b2DynamicTree::m_root>;
template struct Reach<TreeNodes, &b2DynamicTree::m_nodes>;
template struct Reach<TreeCount, &b2DynamicTree::m_nodeCount>;
template struct Reach<TreeCapacity, &b2DynamicTree::m_nodeCapacity>;
template struct Reach<TreeFree, &b2DynamicTree::m_freeList>;
template struct Reach<TreeInsertions, &b2DynamicTree::m_insertionCount>;

template <class Tag, class Object>
auto& hidden(Object& o) {
  // The empty tag is only there for overload choice: argument-dependent lookup finds the friend
  // through it. The result is a reference, so callers can read the private member and also assign
  // to it.
  return o.*member(Tag{});
}

// Counts only the colliders ahead of this one among the object's components. With a collider, some
// other component, then c, the answer is 1. Adding a non-collider between them does not shift the
// number.
int colliderIndex(const Collider2D& c) {
  int n = 0;
  for (const auto& comp : c.gameObject().components()) {
    if (comp.get() == &c) return n;
    n += dynamic_cast<const Collider2D*>(comp.get()) != nullptr;
  }
  // The collider is not among its object's components; colliderAt finds nothing for -1 either.
  return -1;
}

// The inverse of colliderIndex, counting the same way: n goes up only when the cast succeeds,
// because the && stops before n++ otherwise.
Collider2D* colliderAt(GameObject& obj, int index) {
  int n = 0;
  for (const auto& comp : obj.components())
    if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && n++ == index) return c;
  // A negative index, or one past the last collider, ends here, so callers must test for null.
  return nullptr;
}

// The order is lower x, lower y, upper x, upper y. aabbOf and finiteBox read the four numbers by
// the same places, so the three must change together.
std::array<float, 4> boxOf(const b2AABB& b) { return {b.lowerBound.x, b.lowerBound.y, b.upperBound.x, b.upperBound.y}; }
b2AABB aabbOf(const std::array<float, 4>& b) {
  b2AABB a;
  a.lowerBound = {b[0], b[1]};
  a.upperBound = {b[2], b[3]};
  return a;
}
bool finiteBox(const std::array<float, 4>& b) {
  // One sum tests all four numbers, since an infinity or NaN in any of them carries through the
  // addition. Lower may equal upper: a box of no width passes.
  return std::isfinite(b[0] + b[1] + b[2] + b[3]) && b[0] <= b[2] && b[1] <= b[3];
}

/// The shape pairs Box2D 2.4 makes contacts for with the first shape kept first.
bool keepsOrder(b2Shape::Type a, b2Shape::Type b) {
  using T = b2Shape::Type;
  // A circle may stand second to any shape, and a polygon second to anything but a circle. Polygon
  // with circle passes, circle with polygon does not, and an edge or chain as second shape never
  // does.
  if (b == T::e_circle) return true;
  return b == T::e_polygon && a != T::e_circle;
}

// Same test by sum as in finiteBox: a single NaN or infinity among the transform and sweep numbers
// spoils the total.
bool finitePose(const ExactWorld::Body& e) {
  float sum = 0;
  for (float v : e.transform) sum += v;
  for (float v : e.sweep) sum += v;
  return std::isfinite(sum);
}

// The six lowest bits, 1 + 2 + 4 + 8 + 16 + 32. applyExact refuses a contact with any bit above
// them.
constexpr std::uint32_t kContactFlags = 63;  // island, touching, enabled, filter, bullet hit, time of impact

}  // namespace

ExactWorld PhysicsWorld::captureExact() const {
  // The cast is needed to walk the lists through non-const pointers and to reach hidden members;
  // capturing writes nothing to the world.
  auto& world = const_cast<b2World&>(world_);
  ExactWorld s;
  // A body a collider made for itself is not reached through a Rigidbody2D in its user data, so
  // the way back from body to collider is built here.
  std::unordered_map<const b2Body*, Collider2D*> ownBodies;
  for (Collider2D* c : colliders_)
    if (c->rt_->ownBody) ownBodies[c->rt_->ownBody] = c;
  std::unordered_map<const b2Body*, int> bodyIndex;
  std::unordered_map<const b2Fixture*, int> shapeIndex;
  // Bodies are saved in the order of the world's list. The place in s.bodies is also the number by
  // which contacts name a body, and applyExact links the list again in this order.
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    ExactWorld::Body& e = s.bodies.emplace_back();
    bodyIndex[b] = static_cast<int>(s.bodies.size() - 1);
    e.awake = b->IsAwake();
    e.stillTime = box2d_hidden::stillTime(*b);
    const b2Transform& xf = b->GetTransform();
    e.transform = {xf.p.x, xf.p.y, xf.q.s, xf.q.c};
    const b2Sweep& sw = box2d_hidden::sweep(*b);
    // The seven places are fixed: c0 in 0 and 1, c in 2 and 3, then a0, a and alpha0. applyExact
    // reads the centre from 2 and 3 and the angle from 5.
    e.sweep = {sw.c0.x, sw.c0.y, sw.c.x, sw.c.y, sw.a0, sw.a, sw.alpha0};
    if (b == anchorBody_) {
      e.anchor = true;
    } else if (auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer)) {
      const auto& rt = rb->rt_.value;
      e.object = &rb->gameObject();
      e.restTime = rt.restTime;
      e.restPosition = rt.restPosition;
      e.restAngle = rt.restAngle;
      // Saved as steps still to go, not as a step number. At step 100 with sweptUntilStep 103 this
      // is 3; a limit already passed gives 0.
      e.sweptFor = std::max(0ll, rt.sweptUntilStep - steps_);
    } else if (auto it = ownBodies.find(b); it != ownBodies.end()) {
      e.object = &it->second->gameObject();
      // An index of 0 or more tells applyExact to look for the collider's own body instead of the
      // object's Rigidbody2D.
      e.collider = colliderIndex(*it->second);
    }  // else a body of no object: it names nothing, and a load cannot match it
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      ExactWorld::Shape& sh = e.shapes.emplace_back();
      shapeIndex[f] = static_cast<int>(e.shapes.size() - 1);
      if (Collider2D* c = colliderOf(f)) {
        sh.object = &c->gameObject();
        sh.collider = colliderIndex(*c);
        const auto& pieces = c->rt_->fixtures;
        // The place among the collider's fixtures. If f is not there, find gives the end and piece
        // equals the fixture count, which applyExact refuses as out of range.
        sh.piece = static_cast<int>(std::find(pieces.begin(), pieces.end(), f) - pieces.begin());
      }
      const b2FixtureProxy* proxies = f->*FixtureAccess::proxies;
      // A proxy id is the index of its leaf in the tree's node array. That is why the nodes are
      // saved by place and never packed. A disabled body has no proxies, so its list stays empty.
      for (int k = 0; k < f->*FixtureAccess::proxyCount; ++k) sh.proxies.push_back(proxies[k].proxyId);
    }
  }
  auto& phase = const_cast<b2BroadPhase&>(world.GetContactManager().m_broadPhase);
  b2DynamicTree& tree = hidden<Tree>(phase);
  const b2TreeNode* nodes = hidden<TreeNodes>(tree);
  // The whole capacity is taken, free nodes included, since the chain of free nodes decides which
  // index the next proxy gets.
  s.nodes.resize(static_cast<std::size_t>(hidden<TreeCapacity>(tree)));
  for (std::size_t i = 0; i < s.nodes.size(); ++i) {
    const b2TreeNode& n = nodes[i];
    ExactWorld::Node& e = s.nodes[i];
    e.height = n.height;
    // Box2D keeps parent and the next free node in one union, so for a free node this saves the
    // chain's link.
    e.parent = n.parent;
    if (n.height < 0) continue;  // free: only the link to the next free node counts
    e.box = boxOf(n.aabb);
    e.child1 = n.child1;
    e.child2 = n.child2;
    e.moved = n.moved;
  }
  s.root = hidden<TreeRoot>(tree);
  s.nodeCount = hidden<TreeCount>(tree);
  s.freeList = hidden<TreeFree>(tree);
  s.insertions = hidden<TreeInsertions>(tree);
  s.proxyCount = hidden<PhaseProxies>(phase);
  const int32* moves = hidden<MoveBuffer>(phase);
  // The buffer may hold b2_nullNode where a buffered proxy was destroyed. Such entries are kept,
  // and applyExact lets them through.
  s.moves.assign(moves, moves + hidden<MoveCount>(phase));
  // The place of each contact in its two bodies' lists.
  std::unordered_map<const b2ContactEdge*, int> rank;
  // A contact sits in three lists: the world's and one for each of its bodies. The world's order
  // is the order of s.contacts; the other two need a rank, found here by the address of the edge.
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    int k = 0;
    for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next) rank[e] = k++;
  }
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    ExactWorld::Contact& e = s.contacts.emplace_back();
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    e.bodyA = bodyIndex[fa->GetBody()];
    e.shapeA = shapeIndex[fa];
    e.childA = c->GetChildIndexA();
    e.bodyB = bodyIndex[fb->GetBody()];
    e.shapeB = shapeIndex[fb];
    e.childB = c->GetChildIndexB();
    e.flags = c->*ContactAccess::flags;
    e.rankA = rank[&(c->*ContactAccess::nodeA)];
    e.rankB = rank[&(c->*ContactAccess::nodeB)];
    e.friction = c->GetFriction();
    e.restitution = c->GetRestitution();
    e.restitutionThreshold = c->GetRestitutionThreshold();
    e.tangentSpeed = c->GetTangentSpeed();
    // Box2D reads the time of impact only under its flag; without, it is whatever was there.
    e.toi = (e.flags & ContactAccess::toiFlag) != 0 ? c->*ContactAccess::toi : 1;
    e.toiCount = c->*ContactAccess::toiCount;
    // True when every value is what a newly made contact of these fixtures would have, so
    // applyExact can skip setting them. Frictions 0.4 and 0.9 mix to 0.6: a contact with 0.6 can
    // be plain, one set to 0.5 cannot.
    e.plain = e.friction == b2MixFriction(fa->GetFriction(), fb->GetFriction()) &&
              e.restitution == b2MixRestitution(fa->GetRestitution(), fb->GetRestitution()) &&
              e.restitutionThreshold ==
                  b2MixRestitutionThreshold(fa->GetRestitutionThreshold(), fb->GetRestitutionThreshold()) &&
              e.tangentSpeed == 0 && e.toiCount == 0 && (e.flags & ContactAccess::toiFlag) == 0;
    e.manifold = *c->GetManifold();
    if (e.manifold.pointCount == 0) e.manifold = {};  // a manifold never worked out holds no numbers
  }
  // When set, Box2D looks for new contacts at the start of the next step, so losing it could delay
  // a contact.
  s.newContacts = hidden<NewContacts>(world);
  s.stepComplete = hidden<StepComplete>(world);
  s.steps = steps_;
  return s;
}

void PhysicsWorld::restoreExact(ExactWorld state) {
  // The state only waits here; the world is untouched until putBackExact. A second call before
  // then replaces the first state.
  pendingExact_ = std::make_unique<ExactWorld>(std::move(state));
  exactPutBack_ = false;
}

void PhysicsWorld::putBackExact() {
  // A state must be waiting, since it is dereferenced below. Moving it out first means it is tried
  // once, whether it fits or not.
  const std::unique_ptr<ExactWorld> s = std::move(pendingExact_);
  std::string why;
  // On a refusal the bodies, tree and contacts stay as they were, so the world simply goes on with
  // the contacts Box2D finds itself.
  exactPutBack_ = applyExact(*s, why);
  if (!exactPutBack_)
    engine_.log().info("physics: the saved contacts do not fit this world (" + why + "); they are found anew");
}

bool PhysicsWorld::applyExact(const ExactWorld& s, std::string& why) {
  // Lets each check below leave in one statement, with the reason written to why for the log line
  // in putBackExact.
  auto refuse = [&](std::string reason) {
    why = std::move(reason);
    return false;
  };
  // -- every check first: nothing changes unless all of it fits --------------------------------
  std::vector<b2Body*> bodies;
  // Serves twice: it stops two saved bodies from matching one live body, and later shows which
  // live bodies the state does not name.
  std::unordered_set<const b2Body*> named;
  std::vector<std::vector<b2Fixture*>> shapes;
  // From saved proxy id to the live proxy that will take it. The tree checks use its keys as the
  // full set of leaves allowed.
  std::unordered_map<int, b2FixtureProxy*> proxyById;
  for (const ExactWorld::Body& e : s.bodies) {
    b2Body* body = nullptr;
    GameObject* obj = e.object.get();
    if (e.anchor) body = anchorBody_;
    else if (obj && e.collider >= 0) {
      Collider2D* c = colliderAt(*obj, e.collider);
      // The collider must be in this very world. One with no body of its own leaves body null and
      // is refused below.
      body = c && c->rt_->world == this ? c->rt_->ownBody : nullptr;
    } else if (obj) {
      const auto entry = bodyByObject_.find(obj);
      body = entry != bodyByObject_.end() ? entry->second->rt_->body : nullptr;
    }
    if (!body) return refuse(obj ? obj->name() + " has no such body here" : "a body's object is missing");
    if (!named.insert(body).second) return refuse("two bodies of the file are one here");
    int fixtures = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    // Equal counts here, together with the test below that no fixture is named twice, mean the
    // saved shapes cover the body's fixtures exactly, in whatever order.
    if (fixtures != static_cast<int>(e.shapes.size())) return refuse("a body has other shapes here");

    std::vector<b2Fixture*>& mine = shapes.emplace_back();
    for (const ExactWorld::Shape& sh : e.shapes) {
      GameObject* at = sh.object.get();
      Collider2D* c = at ? colliderAt(*at, sh.collider) : nullptr;
      if (!c || sh.piece < 0 || sh.piece >= static_cast<int>(c->rt_->fixtures.size()))
        return refuse("a shape of the file has no collider here");
      b2Fixture* f = c->rt_->fixtures[static_cast<std::size_t>(sh.piece)];
      if (f->GetBody() != body || std::find(mine.begin(), mine.end(), f) != mine.end())
        return refuse("a shape sits on another body here");
      if (f->*FixtureAccess::proxyCount != static_cast<int>(sh.proxies.size()))
        return refuse("a shape is in the broad phase otherwise here");
      // Ids must be unique over all bodies, because each one names a single leaf of the tree.
      for (std::size_t k = 0; k < sh.proxies.size(); ++k) {
        if (!proxyById.emplace(sh.proxies[k], &(f->*FixtureAccess::proxies)[k]).second)
          return refuse("two shapes share a broad-phase proxy");
      }
      mine.push_back(f);
    }
    bodies.push_back(body);
  }
  // The bodies of objects on their way out (those the load replaced, when it ran between frames)
  // go at the end of this frame; they sit this step out, and the file need not name them.
  std::vector<b2Body*> going;
  {
    std::unordered_map<const b2Body*, const Collider2D*> ownBodies;
    for (const Collider2D* c : colliders_)
      if (c->rt_->ownBody) ownBodies[c->rt_->ownBody] = c;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
      if (named.count(b)) continue;
      const auto* rb = reinterpret_cast<const Rigidbody2D*>(b->GetUserData().pointer);
      const auto own = ownBodies.find(b);
      const GameObject* owner = rb ? &rb->gameObject() : own != ownBodies.end() ? &own->second->gameObject() : nullptr;
      // Only a body whose owner is about to be removed may be missing from the state. Any other
      // would be left with no leaf in the tree that replaces the present one.
      if (!owner || !owner->pendingRemoval()) return refuse("this world has bodies the file lacks");
      going.push_back(b);
    }
  }
  // The bodies in going are not counted: disabling them takes their proxies away before the tree
  // is replaced.
  if (static_cast<int>(proxyById.size()) != s.proxyCount) return refuse("the broad phase's count is damaged");

  // The tree: every node reached from the root once, with its parent; the free nodes in one chain.
  const int capacity = static_cast<int>(s.nodes.size());
  // The upper bound of 2^24 nodes keeps the byte count for b2Alloc below within int32 for any node
  // smaller than 128 bytes.
  if (capacity < 1 || capacity > (1 << 24)) return refuse("the broad-phase tree has no nodes");
  auto inRange = [&](int i) { return i >= 0 && i < capacity; };
  // Shared by the walk from the root and the walk along the free chain, so a node found in both is
  // refused. It also ends either walk if the links form a loop.
  std::vector<char> seen(s.nodes.size(), 0);
  std::vector<int> branches;
  int reached = 0, leaves = 0;
  if (s.root != b2_nullNode) {
    if (!inRange(s.root) || s.nodes[static_cast<std::size_t>(s.root)].parent != b2_nullNode)
      return refuse("the broad-phase tree's root is damaged");
    std::vector<int> stack{s.root};
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const ExactWorld::Node& n = s.nodes[static_cast<std::size_t>(i)];
      // The first visit reads 0 and leaves 1, so a second one is refused. This catches a branch
      // whose two children are the same node, which passes the parent test below.
      if (seen[static_cast<std::size_t>(i)]++) return refuse("the broad-phase tree is damaged");
      ++reached;
      if (n.child1 == b2_nullNode) {
        // A leaf has no second child, height 0, a known proxy id equal to its own index, and a
        // finite box. The box of a branch is not tested, as it is worked out again from its
        // leaves.
        if (n.child2 != b2_nullNode || n.height != 0 || !proxyById.count(i) || !finiteBox(n.box))
          return refuse("a leaf of the broad-phase tree is damaged");
        ++leaves;
        continue;
      }
      branches.push_back(i);
      // The range must be tested first, since the parent test and the heights below index the
      // nodes with these numbers.
      for (int child : {n.child1, n.child2})
        if (!inRange(child) || s.nodes[static_cast<std::size_t>(child)].parent != i)
          return refuse("a branch of the broad-phase tree is damaged");
      const int h1 = s.nodes[static_cast<std::size_t>(n.child1)].height;
      const int h2 = s.nodes[static_cast<std::size_t>(n.child2)].height;
      // Children of heights 0 and 2 need a parent of height 3. A parent is thus strictly higher
      // than both children, which the sorting of branches further down relies on.
      if (n.height != 1 + std::max(h1, h2)) return refuse("a branch of the broad-phase tree is damaged");
      stack.push_back(n.child1);
      stack.push_back(n.child2);
    }
  }
  // Every leaf visited was distinct and had a known id, so equal counts mean each proxy has
  // exactly one leaf. It follows that all saved ids are valid node indices.
  if (reached != s.nodeCount || leaves != static_cast<int>(proxyById.size()))
    return refuse("the broad-phase tree does not hold every shape");
  int freeNodes = 0;
  // The chain runs through parent, as saved from the union. The range test comes first in the
  // condition, so the loop's step never indexes with a bad number.
  for (int i = s.freeList; i != b2_nullNode; i = s.nodes[static_cast<std::size_t>(i)].parent) {
    if (!inRange(i) || seen[static_cast<std::size_t>(i)]++ || s.nodes[static_cast<std::size_t>(i)].height != -1)
      return refuse("the broad-phase tree's free nodes are damaged");
    ++freeNodes;
  }
  // Used and free nodes must fill the array. With 4 leaves and 3 branches in 16 nodes, the chain
  // must hold 9; fewer would mean nodes that belong to neither.
  if (freeNodes != capacity - s.nodeCount) return refuse("the broad-phase tree's free nodes are damaged");
  for (int m : s.moves)
    if (m != b2_nullNode && !proxyById.count(m)) return refuse("a moved proxy is not in the tree");
  // The bound leaves ample room to add the remaining swept steps to s.steps without overflow.
  if (s.steps < 0 || s.steps > (1ll << 50)) return refuse("the step count is damaged");

  // The contacts: shapes that exist, in the order Box2D keeps them, each pair once, and each
  // body's list a whole ranking.
  std::vector<std::vector<int>> ranks(bodies.size());
  std::unordered_set<std::uint64_t> pairs;
  const auto bodyCount = static_cast<int>(bodies.size());
  for (const ExactWorld::Contact& c : s.contacts) {
    // Box2D makes no contact between two shapes of one body, and each contact needs a place in two
    // different bodies' lists.
    if (c.bodyA < 0 || c.bodyA >= bodyCount || c.bodyB < 0 || c.bodyB >= bodyCount || c.bodyA == c.bodyB)
      return refuse("a contact names no bodies");
    const auto& sa = s.bodies[static_cast<std::size_t>(c.bodyA)].shapes;
    const auto& sb = s.bodies[static_cast<std::size_t>(c.bodyB)].shapes;
    if (c.shapeA < 0 || c.shapeA >= static_cast<int>(sa.size()) || c.shapeB < 0 ||
        c.shapeB >= static_cast<int>(sb.size()))
      return refuse("a contact names no shapes");
    const auto& pa = sa[static_cast<std::size_t>(c.shapeA)].proxies;
    const auto& pb = sb[static_cast<std::size_t>(c.shapeB)].proxies;
    if (c.childA < 0 || c.childA >= static_cast<int>(pa.size()) || c.childB < 0 ||
        c.childB >= static_cast<int>(pb.size()))
      return refuse("a contact names a shape out of the broad phase");
    // The indices were tested against the saved shapes; shapes has the same layout, one fixture
    // for each saved shape in the same order.
    const b2Fixture* fa = shapes[static_cast<std::size_t>(c.bodyA)][static_cast<std::size_t>(c.shapeA)];
    const b2Fixture* fb = shapes[static_cast<std::size_t>(c.bodyB)][static_cast<std::size_t>(c.shapeB)];
    if (!keepsOrder(fa->GetType(), fb->GetType())) return refuse("a contact's shapes are the wrong way round");
    const auto idA = static_cast<std::uint64_t>(pa[static_cast<std::size_t>(c.childA)]);
    const auto idB = static_cast<std::uint64_t>(pb[static_cast<std::size_t>(c.childB)]);
    // The smaller id goes in the upper half, so 3 with 5 and 5 with 3 give the same key and count
    // as one pair. Ids are tree indices, so each fits its 32 bits.
    if (!pairs.insert(std::min(idA, idB) << 32 | std::max(idA, idB)).second) return refuse("a contact is there twice");
    const b2Manifold& m = c.manifold;
    // The point count has to be bounded here, because the loop below uses it to index the
    // manifold's fixed array.
    if ((c.flags & ~kContactFlags) != 0 || m.pointCount < 0 || m.pointCount > b2_maxManifoldPoints ||
        m.type < b2Manifold::e_circles || m.type > b2Manifold::e_faceB)
      return refuse("a contact is damaged");
    float sum = c.friction + c.restitution + c.restitutionThreshold + c.tangentSpeed + c.toi + m.localNormal.x +
                m.localNormal.y + m.localPoint.x + m.localPoint.y;
    for (int k = 0; k < m.pointCount; ++k)
      sum +=
          m.points[k].localPoint.x + m.points[k].localPoint.y + m.points[k].normalImpulse + m.points[k].tangentImpulse;
    if (!std::isfinite(sum)) return refuse("a contact is damaged");
    ranks[static_cast<std::size_t>(c.bodyA)].push_back(c.rankA);
    ranks[static_cast<std::size_t>(c.bodyB)].push_back(c.rankB);
  }
  for (std::vector<int>& r : ranks) {
    std::sort(r.begin(), r.end());
    // Once sorted, the ranks must be exactly 0, 1, 2 and so on. Both {0, 2} and {0, 0, 1} are
    // refused, so each list links up with no gap and no tie.
    for (std::size_t k = 0; k < r.size(); ++k)
      if (r[k] != static_cast<int>(k)) return refuse("a body's contact list is damaged");
  }

  // -- it fits: put it back ----------------------------------------------------------------------
  ++shapeEpoch_;
  // This must come before the relinking and before the old tree is freed, since Box2D uses both
  // the contact lists and the tree to take the body out.
  for (b2Body* b : going) b->SetEnabled(false);  // drops their contacts and broad-phase proxies
  // The saved bodies come first in their saved order, with those on their way out behind them, so
  // the saved order holds whether they are there or not.
  std::vector<b2Body*> order = bodies;
  order.insert(order.end(), going.begin(), going.end());
  for (std::size_t i = 0; i < order.size(); ++i) {
    hidden<BodyPrev>(*order[i]) = i > 0 ? order[i - 1] : nullptr;
    hidden<BodyNext>(*order[i]) = i + 1 < order.size() ? order[i + 1] : nullptr;
  }
  hidden<BodyList>(world_) = order.empty() ? nullptr : order.front();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::vector<b2Fixture*>& mine = shapes[i];
    // A body's fixtures are singly linked, so the head and each next are all there is to set. The
    // last next must be null to end the list.
    hidden<BodyFixtures>(*bodies[i]) = mine.empty() ? nullptr : mine.front();
    for (std::size_t k = 0; k < mine.size(); ++k)
      mine[k]->*FixtureAccess::next = k + 1 < mine.size() ? mine[k + 1] : nullptr;
  }

  // The contacts of the rebuild go without a word to the listener: they are replaced, not ended.
  auto& manager = const_cast<b2ContactManager&>(world_.GetContactManager());
  // Destroy reports the end of a touching contact when a listener is set. It is put back straight
  // after the loop, so later steps report as before.
  b2ContactListener* listener = manager.m_contactListener;
  manager.m_contactListener = nullptr;
  while (manager.m_contactList) manager.Destroy(manager.m_contactList);
  manager.m_contactListener = listener;

  b2BroadPhase& phase = manager.m_broadPhase;
  b2DynamicTree& tree = hidden<Tree>(phase);
  b2Free(hidden<TreeNodes>(tree));
  // The tree frees its nodes with b2Free, so the new array has to come from b2Alloc.
  auto* nodes = static_cast<b2TreeNode*>(b2Alloc(capacity * static_cast<int32>(sizeof(b2TreeNode))));
  for (int i = 0; i < capacity; ++i) {
    const ExactWorld::Node& e = s.nodes[static_cast<std::size_t>(i)];
    b2TreeNode& n = nodes[i];
    n.aabb = aabbOf(e.box);
    // Only leaves get user data, in the loop below; for branches it stays null.
    n.userData = nullptr;
    // For a free node this writes the link to the next free one, by the same union that
    // captureExact read.
    n.parent = e.parent;
    n.child1 = e.child1;
    n.child2 = e.child2;
    n.height = e.height;
    n.moved = e.moved;
  }
  for (std::size_t b = 0; b < bodies.size(); ++b)
    for (std::size_t k = 0; k < shapes[b].size(); ++k) {
      b2FixtureProxy* proxies = shapes[b][k]->*FixtureAccess::proxies;
      const auto& saved = s.bodies[b].shapes[k].proxies;
      for (std::size_t p = 0; p < saved.size(); ++p) {
        // The live proxy gives up the id it got when its shape was made and takes the saved one.
        // Its old id meant a place in the array just freed.
        proxies[p].proxyId = saved[p];
        proxies[p].aabb = nodes[saved[p]].aabb;  // worked out anew before it is read
        // Leaf and proxy must point at each other: Box2D finds the fixture and child of an overlap
        // through the leaf's user data.
        nodes[saved[p]].userData = &proxies[p];
      }
    }
  // The branches' boxes, each its children's together, lower ones first.
  std::sort(branches.begin(), branches.end(), [&](int a, int b) {
    // Height 1 comes before 2, so by the time a branch is combined both of its children already
    // have their final boxes.
    return s.nodes[static_cast<std::size_t>(a)].height < s.nodes[static_cast<std::size_t>(b)].height;
  });
  for (int i : branches) nodes[i].aabb.Combine(nodes[nodes[i].child1].aabb, nodes[nodes[i].child2].aabb);
  hidden<TreeNodes>(tree) = nodes;
  hidden<TreeCapacity>(tree) = capacity;
  hidden<TreeRoot>(tree) = s.root;
  hidden<TreeCount>(tree) = s.nodeCount;
  hidden<TreeFree>(tree) = s.freeList;
  hidden<TreeInsertions>(tree) = s.insertions;
  hidden<PhaseProxies>(phase) = s.proxyCount;
  const int moves = static_cast<int>(s.moves.size());
  // The buffer is replaced only when too small, and its old entries are not carried over, as the
  // copy below overwrites what counts.
  if (hidden<MoveCapacity>(phase) < moves) {
    b2Free(hidden<MoveBuffer>(phase));
    hidden<MoveBuffer>(phase) = static_cast<int32*>(b2Alloc(moves * static_cast<int32>(sizeof(int32))));
    hidden<MoveCapacity>(phase) = moves;
  }
  std::copy(s.moves.begin(), s.moves.end(), hidden<MoveBuffer>(phase));
  hidden<MoveCount>(phase) = moves;

  // The contacts, made as Box2D makes them and linked in the saved orders.
  std::vector<std::vector<std::pair<int, b2ContactEdge*>>> edges(bodies.size());
  b2Contact* previous = nullptr;
  for (const ExactWorld::Contact& e : s.contacts) {
    b2Fixture* fa = shapes[static_cast<std::size_t>(e.bodyA)][static_cast<std::size_t>(e.shapeA)];
    b2Fixture* fb = shapes[static_cast<std::size_t>(e.bodyB)][static_cast<std::size_t>(e.shapeB)];
    // keepsOrder has passed for this pair, so the factory keeps fa first and the saved A and B
    // sides, ranks and manifold still fit. The memory must come from the manager's allocator,
    // which takes it back on Destroy.
    b2Contact* c = ContactAccess::create(fa, e.childA, fb, e.childB, manager.m_allocator);
    // Replaces the flags a new contact starts with, among them whether it was touching, so the
    // next step does not take an old touch for a new one.
    c->*ContactAccess::flags = e.flags;
    if (!e.plain) {
      c->SetFriction(e.friction);
      c->SetRestitution(e.restitution);
      c->SetRestitutionThreshold(e.restitutionThreshold);
      c->SetTangentSpeed(e.tangentSpeed);
      c->*ContactAccess::toi = e.toi;
      c->*ContactAccess::toiCount = e.toiCount;
    }
    *c->GetManifold() = e.manifold;
    // Each contact goes to the tail, so the list runs in the order of s.contacts. Box2D adds at
    // the head, which would turn it round.
    c->*ContactAccess::prev = previous;
    c->*ContactAccess::next = nullptr;
    if (previous) previous->*ContactAccess::next = c;
    else manager.m_contactList = c;
    previous = c;
    b2ContactEdge& a = c->*ContactAccess::nodeA;
    b2ContactEdge& b = c->*ContactAccess::nodeB;
    a.contact = b.contact = c;
    // The edge in body A's list names body B as the other one, and the reverse for nodeB.
    a.other = bodies[static_cast<std::size_t>(e.bodyB)];
    b.other = bodies[static_cast<std::size_t>(e.bodyA)];
    edges[static_cast<std::size_t>(e.bodyA)].emplace_back(e.rankA, &a);
    edges[static_cast<std::size_t>(e.bodyB)].emplace_back(e.rankB, &b);
  }
  // Set by hand, because these contacts were not added through the manager, which would have
  // counted them.
  manager.m_contactCount = static_cast<int32>(s.contacts.size());
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    auto& list = edges[i];
    // The checks proved the ranks of each body to be 0 to n - 1, so sorting leaves one possible
    // order.
    std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t k = 0; k < list.size(); ++k) {
      list[k].second->prev = k > 0 ? list[k - 1].second : nullptr;
      list[k].second->next = k + 1 < list.size() ? list[k + 1].second : nullptr;
    }
    hidden<BodyContacts>(*bodies[i]) = list.empty() ? nullptr : list.front().second;
  }
  hidden<NewContacts>(world_) = s.newContacts;
  hidden<StepComplete>(world_) = s.stepComplete;
  // A joint made since the state was taken (one that was waiting then) marks the contacts of its
  // two bodies for a new look, as Box2D did on making it in the world the state came from. For the
  // other joints it changes nothing: no contact of two bodies they hold apart outlives a step.
  for (b2Joint* j = world_.GetJointList(); j; j = j->GetNext()) {
    // Joints that let their bodies collide have no say in filtering, so their contacts keep the
    // saved flags.
    if (j->GetCollideConnected()) continue;
    // Walks the list just rebuilt, so this has to follow the linking above. One body's list is
    // enough, as a contact of the pair is in both.
    for (b2ContactEdge* e = j->GetBodyB()->GetContactList(); e; e = e->next)
      if (e->other == j->GetBodyA()) e->contact->*ContactAccess::flags |= ContactAccess::filterFlag;
  }

  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Asleep or awake as in the saved world: the starts of a load's new copies, the making of its
    // joints and the moves into place wake bodies that were asleep there, and the world scenery's
    // own bodies (a drag's holder) were never saved.
    b2Body& b = *bodies[i];
    const ExactWorld::Body& e = s.bodies[i];
    // Comes after the old contacts are destroyed, since Box2D wakes both bodies when it destroys a
    // solid contact that has points.
    if (!e.awake) b.SetAwake(false);
    else if (!b.IsAwake()) b.SetAwake(true);
    // Must follow SetAwake, which sets the sleep timer back to 0 in either direction. A negative
    // or non-finite time is passed over and leaves the timer as it is.
    if (std::isfinite(e.stillTime) && e.stillTime >= 0) box2d_hidden::stillTime(b) = e.stillTime;
    // The pose to the last bit, where the shapes' boxes (put back above) already stand; only a
    // body that is where the file has it (it was put there on load) takes it.
    const b2Vec2 origin{e.transform[0], e.transform[1]};
    const b2Sweep& now = box2d_hidden::sweep(b);
    const b2Vec2 centre{e.sweep[2], e.sweep[3]};
    // Sine squared plus cosine squared, which is 1 for a true rotation.
    const float unit = e.transform[2] * e.transform[2] + e.transform[3] * e.transform[3];
    // A static body of a collider takes it wherever it stands: its shape's box in the tree (put
    // back above) is the saved one already.
    const bool near = b.GetType() == b2_staticBody ||
                      (b2DistanceSquared(origin, b.GetPosition()) < 1e-6f && b2DistanceSquared(centre, now.c) < 1e-6f);
    // The distances are squared, so 1e-6 means 0.001 units: a body 0.0005 off gives 2.5e-7 and
    // takes the pose, one 0.002 off gives 4e-6 and keeps its own. The angle may differ by less
    // than 0.0001 radians.
    if (near && (b.GetType() == b2_staticBody || std::abs(e.sweep[5] - now.a) < 1e-4f) && std::abs(unit - 1) < 1e-4f &&
        finitePose(e)) {
      // The fields are written directly because SetTransform would work out the sweep anew and
      // update the shapes' proxies, disturbing the boxes and move buffer just put back.
      b2Transform& xf = hidden<BodyTransform>(b);
      xf.p = origin;
      xf.q.s = e.transform[2];
      xf.q.c = e.transform[3];
      b2Sweep& sw = box2d_hidden::sweep(b);
      sw.c0 = {e.sweep[0], e.sweep[1]};
      sw.c = centre;
      sw.a0 = e.sweep[4];
      sw.a = e.sweep[5];
      sw.alpha0 = e.sweep[6];
    }
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    auto* rb = reinterpret_cast<Rigidbody2D*>(bodies[i]->GetUserData().pointer);
    // Bodies made by colliders and the anchor have no Rigidbody2D whose rest state could be set.
    if (!rb || bodies[i] == anchorBody_) continue;
    const ExactWorld::Body& e = s.bodies[i];
    auto& rt = rb->rt_.value;
    rt.restTime = std::isfinite(e.restTime) ? e.restTime : 0;
    rt.restPosition = e.restPosition;
    rt.restAngle = e.restAngle;
    // Turns the remaining steps back into a step number: with s.steps 500 and 3 to go it is 503.
    // The clamp keeps the limit from lying in the past or more than 1000 steps ahead.
    rt.sweptUntilStep = s.steps + std::clamp(e.sweptFor, 0ll, 1000ll);
  }
  // The same count the swept limits above were reckoned from, so the two must be set together.
  steps_ = s.steps;
  // Left until the contacts and their flags are final, since they were replaced with no listener
  // calls to follow.
  events_.recount(world_);
  return true;
}

}  // namespace pz
