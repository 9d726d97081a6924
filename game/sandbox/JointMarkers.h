#pragma once
// JointMarkers: shows the joints the player makes. A weld or hinge waiting for its second body
// rings its first pick; a finished weld shows a rivet and a hinge a pin at its anchor, in the
// world and over the bodies, and a joint that breaks takes its marker with it. The sandbox's
// pointer controller and the editor both report the joints they make through markJoint (the
// editor by way of game/common/joint_marks.h, as it sits below this folder); their pending picks
// are read from them each frame.

#include <memory>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {
class Joint2D;
}

namespace pz::game {

class CustomObjectManager;
class DragDetect;

class JointMarkers : public ComponentOf<JointMarkers> {
 public:
  std::shared_ptr<Sprite> rivet;     ///< a finished weld
  std::shared_ptr<Sprite> pin;       ///< a finished hinge
  std::shared_ptr<Sprite> ring;      ///< round a first pick that waits for its second
  CRef<DragDetect> dragger;          ///< the sandbox's pending weld or hinge
  CRef<CustomObjectManager> editor;  ///< the editor's pending weld and hinge
  int sortingOrder = 200;            ///< over every body
  float markerScale = 1;             ///< world scale of a rivet or pin

  /// Starts showing a joint the player just made (the scene's JointMarkers, if it has one).
  static void markJoint(Engine& engine, Joint2D& joint, bool hinge);
  /// Whether the scene's JointMarkers shows a marker on the joint.
  static bool isMarked(Engine& engine, const Joint2D& joint);

  void fields(Fields& f) override;
  void start() override;
  void lateUpdate() override;

  /// How many joint markers are up.
  std::size_t shownCount() const { return marks_.size(); }
  /// The marker of a joint, or null.
  GameObject* markerOf(const Joint2D& joint) const;
  /// The rings round the pending picks (inactive while nothing waits).
  const std::vector<Ref<GameObject>>& rings() const { return rings_; }

 private:
  struct Mark {
    CRef<Joint2D> joint;
    Ref<GameObject> marker;
    bool wasMade = false;
  };
  void track(Joint2D& joint, bool hinge);
  GameObject& makeSprite(const char* name, const std::shared_ptr<Sprite>& sprite);
  void placeMarks();
  void placeRing(std::size_t i, GameObject* picked);

  std::vector<Mark> marks_;
  std::vector<Ref<GameObject>> rings_;
};

void registerJointMarkers();

}  // namespace pz::game
