#pragma once
// A subsystem the engine runs at fixed places in the frame (physics, drawing, input, sound) or a
// plain service that other code looks up by type (engine.get<Input>()).

namespace pz {

class Engine;

class System {
 public:
  virtual ~System() = default;
  virtual void beginFrame(Engine&) {}  ///< read input for this frame
  virtual void fixedStep(Engine&) {}   ///< one physics step and its events, after fixedUpdate hooks
  virtual void animate(Engine&) {}     ///< advance animators and particle emitters
  virtual void draw(Engine&) {}        ///< draw the frame (headless: only when a screenshot is due)
  virtual void endFrame(Engine&) {}    ///< after this frame's removals
  virtual void shutdown(Engine&) {}    ///< the game is quitting; after the quit hooks
};

}  // namespace pz
