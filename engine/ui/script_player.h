#pragma once
// ScriptPlayer: plays the timed input of --script. At the start of each frame it applies the
// events of that frame (engine.clock().frameCount, the first frame is 1) through Input's feeding
// calls, so scripted input behaves like the devices: keys, mouse moves (window pixels, or a world
// point through the main camera), mouse buttons, typed text, controller axes and buttons; also
// "click PATH" (the pointer moves to the centre of the named widget, or of the named world
// object's position, the primary button goes down this frame and up the next; a click due while
// the last one is still to be released waits for the frame after that release, so clicks on
// consecutive frames stay separate clicks), screenshots and quit. An event that cannot be applied is one error line
// naming its script line; the rest go on.
//
// Install it before Input, so its feed joins Input's own reading of the frame (axis smoothing
// included); installed after, it still works, a frame later for axis smoothing only.

#include <deque>
#include <string>
#include <vector>

#include "engine/core/command_line.h"
#include "engine/core/system.h"

namespace pz {

class Engine;

/// Checks what can be checked before the game starts (key names); false with error naming the
/// first bad script line.
bool validateScript(const std::vector<ScriptEvent>& events, std::string& error);

class ScriptPlayer : public System {
 public:
  /// events in any order; they are played by frame, in script order within a frame.
  ScriptPlayer(Engine& engine, std::vector<ScriptEvent> events);

  void beginFrame(Engine& engine) override;
  /// Events not played yet.
  std::size_t remaining() const { return events_.size() - next_; }

 private:
  void apply(Engine& engine, const ScriptEvent& e);
  void click(Engine& engine, const ScriptEvent& e);
  void startClick(Engine& engine, const ScriptEvent& e);
  void fail(Engine& engine, const ScriptEvent& e, const std::string& why);

  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  bool releasePrimary_ = false;     // a click pressed last frame; release it now
  bool releasing_ = false;          // this frame releases a click
  std::deque<ScriptEvent> clicks_;  // clicks waiting for the last one's release
};

}  // namespace pz
