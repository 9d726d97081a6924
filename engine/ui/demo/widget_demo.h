#pragma once
// WidgetDemo: the operations the widget demo scene (Demo/Widgets) binds its controls to. Each
// writes what happened to the engine log and shows it on an optional status label.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace pz {

class WidgetDemo : public ComponentOf<WidgetDemo> {
 public:
  CRef<Text> status;  ///< shows the last thing that happened
  int clicks = 0;     ///< button presses so far

  void fields(Fields& f) override { f("status", status)("clicks", clicks); }

  void sayHello();                 ///< a button
  void setSound(bool on);          ///< a toggle
  void setVolume(float volume);    ///< a slider
  void setName(std::string name);  ///< an input field

 private:
  void report(const std::string& line);
};

}  // namespace pz
