#pragma once
// ObjectState: what a copy of an object does not carry by itself and a restore or a world file
// must put back: the body's motion and sleep, a lit grenade's fuse, a fire's burn under way and
// a sprung spike's time up and an eraser's time left.

#include "engine/core/math.h"

namespace pz {
class GameObject;
}

namespace pz::game {

struct ObjectState {
  bool hasBody = false;
  Vec2 velocity;              ///< metres per second
  float angularVelocity = 0;  ///< degrees per second
  bool awake = true;
  float fuseLeft = -1;        ///< seconds of game time until a lit grenade goes off; < 0 unlit
  float burnLeft = -1;        ///< seconds of game time left of a burn; < 0 not burning
  bool clockApplied = false;  ///< a clock that has multiplied the time scale already
  float spikeUpLeft = -1;     ///< seconds of game time a sprung spike stays up; < 0 down
  float eraserLeft = -1;      ///< seconds of game time an eraser has left; < 0 none

  /// The state of obj itself (not of its children).
  static ObjectState of(const GameObject& obj);
  /// Puts the state onto a fresh copy of obj in the running scene, in the frame it was made:
  /// motion at once, the fuse relit with its time left, the burn carried on when the copy starts.
  void applyTo(GameObject& obj) const;
};

}  // namespace pz::game
