#pragma once
// PhysicsWorld: the engine's 2D physics system on Box2D 2.4. It owns the b2World, keeps the bodies
// in step with their transforms, runs one Box2D step per fixed step, writes the poses of moving
// bodies back, makes and breaks joints, applies effectors and hands out collision and trigger
// events after each step. It also answers pointer picks and ray casts.
//
// Each fixed step, in order: bring the bodies up to date with changes made by code (moved,
// reparented or rescaled transforms, layer changes, move-position requests, pending joints), apply
// effector forces, step Box2D, put back any body whose motion went non-finite, finish moves, break
// overloaded joints, write back the poses of awake bodies, then deliver the contact events that
// began in the step.
//
// Its code is spread by what it does: physics_world.cpp the life, the step, the recovery of
// unusable bodies and the events; physics_bodies.cpp bodies and the fixtures of their colliders;
// physics_sync.cpp the sync before the step and the write-back after it; physics_joints.cpp joints
// and effectors; physics_queries.cpp picks and ray casts.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <box2d/b2_world.h>

class b2Body;

#include "engine/core/engine.h"
#include "engine/core/system.h"
#include "engine/physics/affine_2d.h"
#include "engine/physics/contact_events.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/transform_watch.h"

namespace pz {

class Collider2D;
struct ExactWorld;
class Joint2D;
class PointEffector2D;
class Rigidbody2D;
class Sprite;

class PhysicsWorld final : public System {
 public:
  /// Reads the settings from physics.json in the engine's data folder (defaults, with one error
  /// line, when it is missing or bad).
  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(Engine& engine, PhysicsSettings settings);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The engine's physics world; throws std::logic_error when none is installed.
  static PhysicsWorld& of(Engine& engine);

  // -- queries (use the poses of the last step and the shapes as they are set now) -----------
  /// A collider containing the point on one of the layers in layerMask, or none. Which one of
  /// several overlapping colliders is returned is Box2D's choice.
  Collider2D* overlapPoint(Vec2 point, std::uint32_t layerMask = kDefaultRaycastLayers);
  /// The first collider along the ray within distance metres (infinite: 10 km). A ray of zero
  /// direction is a pick at origin: the collider there with distance 0, or none.
  std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                      std::uint32_t layerMask = kDefaultRaycastLayers);

  // -- settings ------------------------------------------------------------------------------
  const PhysicsSettings& settings() const { return settings_; }
  Vec2 gravity() const { return settings_.gravity; }
  void setGravity(Vec2 g);
  /// Whether shapes on the two layers touch; changes apply to new contacts at once.
  void setLayersCollide(int a, int b, bool on);

  // -- inspection ----------------------------------------------------------------------------
  b2World& box2d() { return world_; }
  const b2World& box2d() const { return world_; }
  /// Box2D bodies in the world: rigid bodies, static bodies of colliders, the world anchor.
  int box2dBodyCount() const { return world_.GetBodyCount(); }
  int box2dJointCount() const { return world_.GetJointCount(); }
  std::size_t rigidbodyCount() const { return bodies_.size(); }
  /// Steps run so far.
  long long stepCount() const { return steps_; }
  /// How the last fixed step was taken, for a copy of the world to take it alike: the Box2D steps
  /// it was cut in (each of an equal part of the step), and whether a body was swept in it (its
  /// pairs were left in the time-of-impact pass; see UnsweptPairs).
  int lastStepParts() const { return stepParts_; }
  static bool sweptInStep(const b2Body& body);
  /// Times a collider's fixtures were built, and the Box2D fixtures made by those builds: a
  /// collider set up in several calls in a row should cost one build.
  long long fixtureBuilds() const { return fixtureBuilds_; }
  /// Box2D joints made for joint components, remakes included.
  long long jointsMade() const { return jointsMade_; }
  /// A fingerprint of the simulated state (see world_hash.h): equal for two runs whose enabled
  /// bodies all sit, turn and move alike, whatever order they were made in.
  std::uint64_t worldHash() const;
  /// 1 / the time of the last (part of a) step: the next step scales the joints' and contacts'
  /// carried impulses by how its time compares. A saved world keeps it, to go on exactly.
  float lastStepRate() const;
  void setLastStepRate(float perSecond);
  /// What Box2D carries from step to step beyond the bodies' motion and the joints (see
  /// exact_world.h), taken between steps.
  ExactWorld captureExact() const;
  /// Puts it back at the start of the next step, once the bodies, shapes and joints of a load
  /// exist. A state that does not fit the world then (a body or shape it names is missing, the
  /// world has one it does not name, or it is damaged) changes nothing: an info line says so, and
  /// the world finds its contacts anew.
  void restoreExact(ExactWorld state);
  /// Whether the state last given to restoreExact has been put back (false while it waits for
  /// the next step, and when it did not fit).
  bool exactPutBack() const { return exactPutBack_; }

  // -- the engine's frame --------------------------------------------------------------------
  void fixedStep(Engine& engine) override;
  void animate(Engine& engine) override;
  /// Writes "world hash: <hex>" to the log, so two runs can be compared from their logs.
  void shutdown(Engine& engine) override;

  // -- for the component kinds (not for game code) -------------------------------------------
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);
  void setBodyEnabled(Rigidbody2D& rb, bool on);
  /// Puts the body at exactly this pose (radians), its transform following, without counting it
  /// as a move by code.
  void restoreBodyState(Rigidbody2D& rb, Vec2 position, float angle, std::optional<Vec2> centre = {},
                        float stillTime = 0);
  void applyBodySettings(Rigidbody2D& rb);
  void applyMass(Rigidbody2D& rb);
  void attachCollider(Collider2D& c);
  void detachCollider(Collider2D& c);
  /// The collider's shape changed: its fixtures are rebuilt once, at the next sync or query.
  void rebuildCollider(Collider2D& c);
  /// Carries out the rebuilds waiting (the next step and every query do so first).
  void carryOutRebuilds();
  void applyMaterial(Collider2D& c);
  void addJoint(Joint2D& j);
  void removeJoint(Joint2D& j);
  void remakeJoint(Joint2D& j);
  /// A body asked for a move or changed how it is blended: the next step looks at every body.
  void noteBodyRequest() { mustSync_ = true; }
  void addEffector(PointEffector2D& e);
  void removeEffector(PointEffector2D& e);
  /// Outlines traced from a sprite, cached per sprite and pixel version.
  const std::vector<std::vector<Vec2>>& spriteOutlines(const std::shared_ptr<Sprite>& sprite);
  Engine& engine() { return engine_; }

 private:
  // keeping bodies in step with transforms
  bool codeChanged(TransformWatch& w, const Transform& t);
  void refreshAbove(TransformWatch& w, const Transform& t);
  void syncFromScene();
  void syncBody(Rigidbody2D& rb);
  void syncCollider(Collider2D& c);
  void teleport(Rigidbody2D& rb, Vec2 position, float angle);
  void startMoves(float dt);
  void finishMoves();
  enum class WriteMode { AfterStep, Blend };
  void writeBack(WriteMode mode, float alpha);
  /// A parent's world matrix turned back, kept while the write-back writes its children one after
  /// another: siblings do not move their parent, and a doll's torso has five.
  struct TurnedBack {
    const Transform* parent = nullptr;
    Affine inverse;
  };
  void writePose(Rigidbody2D& rb, Vec2 position, float angle, const b2Rot* rot, TurnedBack* turned = nullptr);
  /// The pose the last step left it in.
  void writeBodyPose(Rigidbody2D& rb, TurnedBack* turned = nullptr);
  void sortNested();
  void keepMotionUsable(float dt);
  void settleIslands();
  bool settleIsland(b2Body& seed, std::uint32_t passStart);
  void recover(Rigidbody2D& rb);
  void leaveWorld(Rigidbody2D& rb);  // fell below the world's floor
  void restoreScenery();
  void putBackExact();
  bool applyExact(const ExactWorld& s, std::string& why);
  // shapes and bodies
  Rigidbody2D* nearestBody(const GameObject& obj) const;
  Affine2 toBodyFrame(const Transform& bodyTransform, const Transform& shapeTransform) const;
  void buildFixtures(Collider2D& c);
  void destroyFixtures(Collider2D& c, bool updateMass);
  /// Whether a body of its own sits below rb's object (whose list of bodies above then changes).
  bool adoptColliders(Rigidbody2D& rb);
  bool adoptCollidersBelow(Rigidbody2D& rb, GameObject& obj);
  void releaseColliders(Rigidbody2D& rb);
  void updateConstraintJoint(Rigidbody2D& rb);
  // joints, effectors, events
  void makePendingJoints();
  bool tryMakeJoint(Joint2D& j);
  void destroyJointsOf(Rigidbody2D& rb);
  void breakJoints(float invDt);
  void noteJointGaps();
  void breakTornJoints();
  void applyEffectors();
  void deliverEvents();
  // the frame profile's physics sections
  enum class Section { Sync, Step, WriteBack, Events, Collide, Solve, SolveTOI, Broadphase };
  void profile(Section s, double ms);
  void profileBox2D();

  Engine& engine_;
  PhysicsSettings settings_;
  ContactEvents events_;
  b2World world_;
  b2Body* anchorBody_ = nullptr;  // the world's static anchor for joints to the world
  /// Asks for what a walk over the bodies reads of the body a few places after index i.
  void prefetchBodies(std::size_t i) const;
  /// The same for a walk over another list of bodies.
  static void prefetchBodies(const std::vector<Rigidbody2D*>& bodies, std::size_t i);
  bool sweepFastBodies(float dt);  // whether this step needs the time-of-impact pass
  /// How far the body travels in a step of dt, turning included, over its own size.
  static float travelShare(Rigidbody2D& rb, float dt);
  /// Measures sweepSize and sweepReach when the body's shapes changed since they were.
  static void measureExtents(Rigidbody2D& rb);
  float fastestShare_ = 0;  // the largest travelShare of this step
  int stepParts_ = 1;       // Box2D steps the last fixed step was cut in
  int restingBodies_ = 0;   // awake bodies that have stayed put long enough to settle
  std::uint32_t settleMark_ = 0;
  std::vector<b2Body*> settleStack_, settleIsland_;  // scratch of the island walk
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Collider2D*> pendingRebuilds_;  // colliders whose shape changed since the last sync
  std::vector<Joint2D*> joints_;
  std::vector<PointEffector2D*> effectors_;
  absl::flat_hash_map<const GameObject*, Rigidbody2D*> bodyByObject_;  // each object's body
  std::vector<Rigidbody2D*> movingBodies_;                             // scratch: moves carried out in this step
  std::vector<Rigidbody2D*> nested_;                                   // bodies below other objects, parents first
  std::uint64_t nestingVersion_ = 0;                                   // bumps when bodies come, go or change parents
  std::uint64_t nestedVersion_ = ~0ull;                                // the nestingVersion_ nested_ was sorted at
  std::uint32_t nestedEpoch_ = 0;                                      // and the epoch_
  std::vector<ContactRecord> delivering_;                              // scratch: events being handed out
  std::uint32_t epoch_ = 1;                                            // bumps when a body appears or goes above others
  std::uint32_t effectorStamp_ = 0;
  std::uint32_t writeStamp_ = 0;  // bumps with every write-back pass
  int interpolatedBodies_ = 0;
  bool pendingJoints_ = false;
  std::unique_ptr<ExactWorld> pendingExact_;  // to be put back at the next step
  bool exactPutBack_ = false;
  std::uint64_t jointOrder_ = 0;  // counts joints asked for and made, for their order
  long long steps_ = 0;
  long long fixtureBuilds_ = 0, jointsMade_ = 0;
  std::vector<std::size_t> profileSections_;
  // the last point pick, for repeated picks in an unchanged world
  struct PickMemo {
    bool valid = false;
    Vec2 point;
    std::uint32_t mask = 0;
    std::uint64_t shapeEpoch = 0, sceneChanges = 0;
    bool triggers = false;
    Collider2D* hit = nullptr;
  };
  PickMemo lastPick_;
  std::uint64_t shapeEpoch_ = 0;              // bumps whenever a shape may have appeared, gone or moved
  std::uint64_t seenWatchedChanges_ = ~0ull;  // the scene's count of watched changes at the last full sync
  bool mustSync_ = true;                      // something besides code changes asks for a full sync
  struct OutlineCacheEntry;
  std::unordered_map<const Sprite*, std::unique_ptr<OutlineCacheEntry>> outlineCache_;
};

}  // namespace pz
