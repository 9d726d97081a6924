#pragma once
// Animator: named states of keyframed tracks, authored inline in content:
//
//   { "kind": "Animator", "defaultState": "idle", "states": [
//       { "name": "openToolbar", "length": 0.25, "loop": false, "tracks": [
//           { "path": "Panel", "position": [ {"time": 0, "value": [0, -3]}, {"time": 0.25, "value": [0, 0]} ],
//             "color": [ {"time": 0, "value": [1, 1, 1, 0]}, {"time": 0.25, "value": [1, 1, 1, 1]} ] } ] } ] }
//
// A track drives the object at path (a child path from the animator's object; "" is the object
// itself): its local position and local scale in the xy plane (z is left alone) and its colour —
// the SpriteRenderer's colour, or else the first Tintable component's tint (widgets). A property
// with no keys is left alone. Values between keys are interpolated linearly and hold before the
// first key and after the last. The drawing system advances animators once a frame with scaled
// frame time, so stopping time stops them.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace pz {

class GameObject;

/// One key of a position or scale track: time in seconds from the state's start.
struct Vec2Key {
  float time = 0;
  Vec2 value;
  void fields(Fields& f) { f("time", time)("value", value); }
};

/// One key of a colour track.
struct ColorKey {
  float time = 0;
  Color value = Color::white();
  void fields(Fields& f) { f("time", time)("value", value); }
};

/// The keys that drive one object of the animated tree.
struct AnimationTrack {
  std::string path;               ///< child path from the animator's object; "" is the object itself
  std::vector<Vec2Key> position;  ///< local position, x and y
  std::vector<Vec2Key> scale;     ///< local scale, x and y
  std::vector<ColorKey> color;    ///< SpriteRenderer colour or Tintable tint
  void fields(Fields& f) { f("path", path)("position", position)("scale", scale)("color", color); }
};

/// A named state: its tracks, its length and whether it repeats.
struct AnimationState {
  std::string name;
  float length = 1;  ///< seconds; a looping state wraps at this time
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  void fields(Fields& f) { f("name", name)("length", length)("loop", loop)("tracks", tracks); }
};

/// Linear interpolation over keys sorted by time (held before the first and after the last).
Vec2 sampleKeys(const std::vector<Vec2Key>& keys, float t);
Color sampleKeys(const std::vector<ColorKey>& keys, float t);

class Animator : public ComponentOf<Animator> {
 public:
  std::vector<AnimationState> states;
  std::string defaultState;  ///< played when the object enters the scene; "" plays nothing
  float speed = 1;           ///< time multiplier

  void fields(Fields& f) override { f("states", states)("defaultState", defaultState)("speed", speed); }

  void awake() override;

  /// Plays the named state from its start (also when it is already playing) and applies its
  /// first frame at once. An unknown name writes an error line and changes nothing.
  void play(std::string_view state);
  /// The same as play(), for content bindings ("Play" with a string argument).
  void playByName(std::string state) { play(state); }
  /// The name of the state last played ("" before any).
  const std::string& currentState() const { return current_; }
  /// True while a state runs: a looping state always, a one-shot until its length is reached.
  bool isPlaying() const;
  /// Seconds into the current state (wrapped for a looping state).
  float stateTime() const { return time_; }
  /// Stops advancing; the pose stays where it is.
  void stop() { stopped_ = true; }
  const AnimationState* findState(std::string_view name) const;
  bool hasState(std::string_view name) const { return findState(name) != nullptr; }

  /// Advances the current state by dt seconds and applies it. Called by the drawing system.
  void advance(float dt);

 private:
  void apply();
  void applyTrack(const AnimationTrack& track, float t);

  std::string current_;
  int currentIndex_ = -1;
  float time_ = 0;
  bool stopped_ = true;
  bool missingReported_ = false;  // one error line per play for a missing child
};

}  // namespace pz
