/*
 * Turns each control's callback into one line of text and hands it to report, which logs the line
 * and also shows it on the status label when that reference resolves.
 */
#include "engine/ui/demo/widget_demo.h"

#include <cstdio>

#include "engine/core/engine.h"

namespace pz {

void WidgetDemo::report(const std::string& line) {
  engine().log().info("demo: " + line);
  if (Text* label = status.get()) label->setText(line);
}

void WidgetDemo::sayHello() {
  ++clicks;
  report("hello, clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times"));
}

void WidgetDemo::setSound(bool on) { report(std::string("sound <color=yellow>") + (on ? "on" : "off") + "</color>"); }

void WidgetDemo::setVolume(float volume) {
  char buf[32];
  // Rounds to a whole number, so 49.7 reads "volume 50".
  std::snprintf(buf, sizeof buf, "%.0f", volume);
  report(std::string("volume ") + buf);
}

void WidgetDemo::setName(std::string name) { report("name \"" + name + "\""); }

}  // namespace pz
