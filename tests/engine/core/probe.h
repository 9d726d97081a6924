/*
 * Gives engine tests components whose hooks leave a trace, and an engine to run them in. A
 * CoreFixture registers the kinds, builds a headless engine over its own folder and empties the
 * journal; a test then runs frames and reads the hook order from that journal, which all probes in
 * the process share.
 */
#pragma once
// Small component kinds that record what the engine does to them.

#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace pz::test {

/// Shared journal of hook calls: "name:hook".
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public ComponentOf<Probe> {
 public:
  std::string label = "p";
  float speed = 0;
  Ref<GameObject> target;
  // Left out of fields(), so it has to be set in code on each probe.
  std::function<void(Probe&)> onUpdate;  // optional extra behaviour, not a field
  void start() override { journal().push_back(label + ":start"); }
  void update() override {
    // Written before onUpdate runs, so entries the callback causes come after this one.
    journal().push_back(label + ":update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { journal().push_back(label + ":late"); }
  void fixedUpdate() override { journal().push_back(label + ":fixed"); }
  void onApplicationQuit() override { journal().push_back(label + ":quit"); }
  void onDestroy() override { journal().push_back(label + ":destroy"); }
  void fields(Fields& f) override { f("label", label)("speed", speed)("target", target); }
  void poke() { journal().push_back(label + ":poke"); }
  void setSpeed(float s) { speed = s; }
};

/// A kind with only an update hook, for the per-hook lists.
class Counter : public ComponentOf<Counter> {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

inline void registerProbes() {
  ComponentRegistry::global().add<Probe>("Probe").method("poke", &Probe::poke).method("setSpeed", &Probe::setSpeed);
  ComponentRegistry::global().add<Counter>("Counter");
}

/// A headless engine over a scratch data folder.
struct CoreFixture {
  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
  explicit CoreFixture(const std::string& tag, const std::function<void(EngineConfig&)>& adjust = {}) {
    registerProbes();
    dir = std::filesystem::temp_directory_path() / ("pz-core-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data/scenes");
    std::filesystem::create_directories(dir / "data/templates");
    EngineConfig c;
    c.headless = true;
    c.dataPath = dir / "data";
    c.persistentDataPath = dir / "save";
    c.seed = 7;
    c.echoLog = false;
    // Runs after the defaults so a test can override them, but before the engine is built from the
    // result.
    if (adjust) adjust(c);
    engine = std::make_unique<Engine>(c);
    // Cleared last, so entries from an earlier fixture don't show up in this test.
    journal().clear();
  }
  ~CoreFixture() {
    // Members are destroyed after this body, so without the reset the engine would outlive its
    // folder.
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  void write(const std::string& rel, const std::string& text) {
    auto p = dir / "data" / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  void frame(float dt = 1.0f / 60) { engine->runFrame(dt); }
  Scene& scene() { return engine->scene(); }
};

}  // namespace pz::test
