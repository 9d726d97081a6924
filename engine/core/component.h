#pragma once
// Component: the unit of behaviour attached to a scene object. A kind derives from
// ComponentOf<Kind>, overrides the hooks it needs and lists its fields in fields().

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace pz {

class Engine;
class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

/// The hooks a kind overrides; the engine keeps one list per hook so it calls only those.
enum HookBits : std::uint32_t {
  kHookStart = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookFixedUpdate = 1u << 3,
  kHookCollision = 1u << 4,
  kHookTrigger = 1u << 5,
  kHookQuit = 1u << 6,
};

class Component : public Tracked {
 public:
  Component() = default;
  /// A copy is a new component with the source's settings and none of its place in a scene: it
  /// has no object until attached, has not started, and is in no hook or kind list. A copy that
  /// carried those over would skip its own start and, when removed, clear its source's entries.
  Component(const Component& other) : Tracked(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  /// The engine that runs this component's object. Not allowed on components of templates.
  Engine& engine() const;
  /// True while this component lives in the running scene (not in a template).
  bool isLive() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);

  // -- game hooks: override what the kind needs ------------------------------------------------
  virtual void start() {}                               ///< once, before the first update
  virtual void update() {}                              ///< every frame
  virtual void lateUpdate() {}                          ///< every frame, after all updates
  virtual void fixedUpdate() {}                         ///< every physics step, before it
  virtual void onCollisionEnter(const Collision2D&) {}  ///< a contact began this step
  virtual void onTriggerEnter(Collider2D&) {}           ///< a trigger overlap began this step
  virtual void onApplicationQuit() {}                   ///< once, when the game quits

  // -- engine hooks: for engine-side kinds (bodies, renderers) ---------------------------------
  virtual void awake() {}      ///< entered the running scene, fields set
  virtual void onEnable() {}   ///< became active and enabled
  virtual void onDisable() {}  ///< stopped being active or enabled
  virtual void onDestroy() {}  ///< about to be removed

  /// The field table (see fields.h).
  virtual void fields(Fields&) {}
  /// A deep copy of this component (fields by value; references are re-pointed by the copier).
  virtual std::unique_ptr<Component> clone() const = 0;
  /// Whether the kind's field table lists references the copier may have to re-point (objects,
  /// components, bindings, lists of anything); most kinds list only values, and a copy of a doll
  /// need not walk their tables for nothing.
  virtual bool listsReferences() = 0;
  virtual std::uint32_t hooks() const = 0;
  /// Whether this component is of the kind whose tag is given (see ComponentOf::kindTag) or of a
  /// kind made from it: a kind test without dynamic_cast, for getComponent.
  virtual bool hasKindTag(const void* tag) const {
    (void)tag;
    return false;
  }
  /// The registered kind name ("DragDetect"), or the C++ type name when unregistered.
  std::string_view kindName() const;

  /// Logs a fault in how content set this component up (a missing reference, a wrong kind) as
  /// "<kind> on <object>: <what>"; the game goes on. With once, only the first such fault of this
  /// component is written, for faults met every frame. Nothing is written off the running scene.
  void authoringFault(std::string_view what, bool once = false) const;

  // -- delayed routines ------------------------------------------------------------------------
  /// Runs the routine now up to its first wait; it then resumes between frames and ends,
  /// without resuming, when this component's object is removed.
  void startRoutine(Routine routine);
  /// Calls fn after delay seconds of scaled time, then every rate seconds (rate 0: once a frame).
  void invokeRepeating(std::function<void()> fn, float delay, float rate);

  /// Whether the engine has called start() yet.
  bool started() const { return started_; }
  /// Whether it was destroyed and goes at the end of this frame.
  bool pendingRemoval() const { return pendingRemoval_; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool pendingRemoval_ = false;
  /// Set once a once-only fault is written; a copy starts without it, having reported nothing.
  struct FaultReported {
    bool on = false;
    FaultReported() = default;
    FaultReported(const FaultReported&) {}
    FaultReported& operator=(const FaultReported&) { return *this; }
  } mutable faultReported_;
  std::uint32_t hookSlot_[4] = {~0u, ~0u, ~0u, ~0u};  // index in the scene's per-hook lists
  std::uint32_t kindSlot_ = ~0u;                      // index in the scene's list of this kind
  std::uint32_t startSlot_ = ~0u;                     // index in the scene's list of those to start
};

namespace detail {
/// Walks c's field table for references (defined with the copier, in remap.cpp).
bool listsReferences(Component& c);
}  // namespace detail

/// Base for a component kind: supplies clone() and the hook mask from what Kind overrides. Base
/// is Component, or an abstract family base derived from it (Collider2D, Joint2D).
template <class Kind, class Base = Component>
class ComponentOf : public Base {
 public:
  std::unique_ptr<Component> clone() const override {
    static_assert(alignof(Kind) <= 16, "components come from 16-byte aligned small blocks");
    return std::make_unique<Kind>(static_cast<const Kind&>(*this));
  }
  std::uint32_t hooks() const override { return kHooks; }
  // Asked once per kind: a kind lists the same fields for every component of it (fields.h).
  bool listsReferences() override {
    static const bool lists = detail::listsReferences(*this);
    return lists;
  }
  using KindType = Kind;
  /// A tag unique to Kind.
  static const void* kindTag() {
    static const char tag = 0;
    return &tag;
  }
  bool hasKindTag(const void* tag) const override { return tag == kindTag() || Base::hasKindTag(tag); }

 private:
  static constexpr std::uint32_t computeHooks() {
    std::uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&Kind::start), void (Component::*)()>) h |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&Kind::update), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&Kind::lateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&Kind::fixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&Kind::onCollisionEnter), void (Component::*)(const Collision2D&)>)
      h |= kHookCollision;
    if constexpr (!std::is_same_v<decltype(&Kind::onTriggerEnter), void (Component::*)(Collider2D&)>) h |= kHookTrigger;
    if constexpr (!std::is_same_v<decltype(&Kind::onApplicationQuit), void (Component::*)()>) h |= kHookQuit;
    return h;
  }
  static constexpr std::uint32_t kHooks = computeHooks();
};

}  // namespace pz
