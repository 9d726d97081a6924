/*
 * Plays keyframed states onto an object tree. Starting a state resets the clock and poses the
 * objects at once; each later advance moves the clock, wraps or clamps it, and poses them again.
 * Posing samples every track of the current state at that clock and writes the results to the
 * target's transform and colour. The current state is held as both a name and an index, so
 * playback survives edits to the state list.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tintable.h"

namespace pz {

namespace {

template <class Key, class Value, class Mix>
Value sample(const std::vector<Key>& keys, float t, Mix mix) {
  if (keys.empty()) return Value{};
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Key& b = keys[i];
    if (t < b.time) {
      const Key& a = keys[i - 1];
      const float span = b.time - a.time;
      return span > 0 ? mix(a.value, b.value, (t - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

}  // namespace

Vec2 sampleKeys(const std::vector<Vec2Key>& keys, float t) {
  return sample<Vec2Key, Vec2>(keys, t, [](Vec2 a, Vec2 b, float f) { return a + (b - a) * f; });
}

Color sampleKeys(const std::vector<ColorKey>& keys, float t) {
  return sample<ColorKey, Color>(keys, t, [](Color a, Color b, float f) {
    return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
  });
}

void Animator::awake() {
  if (!defaultState.empty()) play(defaultState);
}

const AnimationState* Animator::findState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// The lookup comes before any member changes, so an unknown name leaves the running state as it
// was.
void Animator::play(std::string_view state) {
  const AnimationState* found = findState(state);
  if (!found) {
    if (isLive()) authoringFault("no state \"" + std::string(state) + "\"");
    return;
  }
  current_ = found->name;
  currentIndex_ = static_cast<int>(found - states.data());
  time_ = 0;
  stopped_ = false;
  missingReported_ = false;
  apply();
}

bool Animator::isPlaying() const { return currentIndex_ >= 0 && !stopped_; }

void Animator::advance(float dt) {
  // Stopped animators write nothing, so other code may move the objects without being overridden.
  if (stopped_ || currentIndex_ < 0) return;
  // The list may have been edited since play(); find the state again by name when so.
  if (currentIndex_ >= static_cast<int>(states.size()) || states[currentIndex_].name != current_) {
    // The clock is kept, so a state that only moved in the list goes on from where it was. One
    // that was removed or renamed stops with its last pose.
    const AnimationState* s = findState(current_);
    if (!s) {
      stopped_ = true;
      return;
    }
    currentIndex_ = static_cast<int>(s - states.data());
  }
  const AnimationState& state = states[currentIndex_];
  time_ += dt * speed;
  if (state.loop) {
    // With length 1, a clock of 2.3 wraps to 0.3. A length of zero or less pins it to 0, avoiding
    // a division by zero in fmod.
    time_ = state.length > 0 ? std::fmod(time_, state.length) : 0;
    // fmod keeps the sign, so a negative speed can give -0.25, which becomes 0.75 for length 1.
    if (time_ < 0) time_ += state.length;
  } else if (time_ >= state.length) {
    // Clamping makes the final pose exact even when a long frame overshoots the end.
    time_ = std::max(state.length, 0.0f);
    stopped_ = true;  // holds the last frame
  }
  apply();
}

void Animator::apply() {
  if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(states.size())) return;
  for (const AnimationTrack& track : states[currentIndex_].tracks) applyTrack(track, time_);
}

void Animator::applyTrack(const AnimationTrack& track, float t) {
  GameObject* target = track.path.empty() ? &gameObject() : transform().find(track.path);
  if (!target) {
    if (!missingReported_) authoringFault("state \"" + current_ + "\": no child \"" + track.path + "\"");
    // The flag is shared by all tracks, so only the first missing child is reported until the next
    // play; the other tracks still apply.
    missingReported_ = true;
    return;
  }
  Transform& tf = target->transform();
  if (!track.position.empty()) {
    const Vec2 p = sampleKeys(track.position, t);
    tf.setLocalPosition({p.x, p.y, tf.localPosition().z});
  }
  if (!track.scale.empty()) {
    const Vec2 s = sampleKeys(track.scale, t);
    tf.setLocalScale({s.x, s.y, tf.localScale().z});
  }
  if (!track.color.empty()) {
    const Color c = sampleKeys(track.color, t);
    if (auto* sprite = target->getComponent<SpriteRenderer>()) {
      sprite->color = c;
    } else {
      // Without a sprite, components are tried in order and only the first that can be tinted is
      // changed.
      for (const auto& comp : target->components())
        if (auto* tintable = dynamic_cast<Tintable*>(comp.get())) {
          tintable->setTint(c);
          break;
        }
    }
  }
}

}  // namespace pz
