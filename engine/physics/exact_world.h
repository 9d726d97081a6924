#pragma once
// ExactWorld: what a Box2D world carries from one step to the next beyond the bodies' own motion
// and the joints' impulses, so a world built anew (a saved world loaded) steps on to the bit as
// the one it was taken from. Box2D solves the contacts of an island one after the other, in the
// order a walk over the bodies' contact lists finds them, starting the solver with each contact's
// impulses of the last step; it finds new contacts in the order its broad-phase tree turns the
// pairs up, and which shape of a pair comes first (the tree's proxy ids decide) changes the
// numbers. So this holds the order of the bodies, of their shapes and of every contact list, the
// contacts with their impulses and flags, the broad-phase tree node for node, and the engine's own
// settle and sweep clocks of each body.
//
// Bodies and shapes are named by the objects they stand for; the world file turns those into its
// own references and back.

#include <array>
#include <cstdint>
#include <vector>

#include <box2d/b2_collision.h>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace pz {

struct ExactWorld {
  /// A Box2D fixture: piece `piece` of the object's `collider`-th Collider2D.
  struct Shape {
    Ref<GameObject> object;
    int collider = 0;
    int piece = 0;
    std::vector<int> proxies;  ///< its children's nodes in the broad-phase tree
  };
  /// A Box2D body: the Rigidbody2D of object; or, with collider >= 0, the static body of that
  /// collider of object (one with no body above it); or, with anchor, the world's own anchor.
  struct Body {
    Ref<GameObject> object;
    int collider = -1;
    bool anchor = false;
    std::vector<Shape> shapes;  ///< in the body's fixture order
    bool awake = true;
    float stillTime = 0;  ///< Box2D's time it has moved too little to stay awake, seconds
    /// Its pose as Box2D holds it: the origin (x, y) and the sine and cosine of the turn, and the
    /// mass centre where the step starts and stands (x, y each), the angles there and how far the
    /// step has gone. A step moves the centre and works the origin out from it, which rounds, so a
    /// pose set from the origin alone can be a unit in the last place off.
    std::array<float, 4> transform{};
    std::array<float, 7> sweep{};
    // The engine's clocks of a Rigidbody2D (see PhysicsWorld::settleIslands and sweepFastBodies).
    float restTime = 0;
    Vec2 restPosition;
    float restAngle = 0;
    long long sweptFor = 0;  ///< steps it stays swept
  };
  /// A node of the broad-phase tree as Box2D keeps it; a free node has height -1 and parent the
  /// next free node. A branch's box is its children's together: put back, it is worked out anew.
  struct Node {
    std::array<float, 4> box{};
    int parent = -1, child1 = -1, child2 = -1, height = -1;
    bool moved = false;
  };
  struct Contact {
    int bodyA = 0, shapeA = 0, childA = 0;  ///< bodies by index in bodies, shapes in its shapes
    int bodyB = 0, shapeB = 0, childB = 0;
    std::uint32_t flags = 0;   ///< Box2D's own: touching, enabled, filter, time-of-impact
    int rankA = 0, rankB = 0;  ///< its place in body A's and body B's contact lists
    float friction = 0, restitution = 0, restitutionThreshold = 0, tangentSpeed = 0, toi = 1;
    int toiCount = 0;
    /// Friction, restitution and its threshold as Box2D mixes them from the two shapes, no speed
    /// along the surface and no time of impact: a new contact of its shapes has the same.
    bool plain = false;
    b2Manifold manifold{};  ///< the points, with the impulses the next step starts from
  };

  std::vector<Body> bodies;  ///< in Box2D's body list order
  std::vector<Node> nodes;   ///< the whole node store of the tree, free nodes too
  int root = -1, nodeCount = 0, freeList = -1, insertions = 0, proxyCount = 0;
  std::vector<int> moves;         ///< proxies moved since pairs were last looked for
  std::vector<Contact> contacts;  ///< in the world's contact list order
  bool newContacts = false;       ///< the next step looks for new pairs first
  bool stepComplete = true;       ///< the last step's time-of-impact pass finished
  long long steps = 0;            ///< the engine's step count, whose phase decides when piles settle
};

}  // namespace pz
