#pragma once
// A headless engine with drawing (offscreen 1280 × 720), the script player, input and widgets, and
// helpers that build canvases and widgets in code. Frames of 1/60 s.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/ui/script_player.h"
#include "engine/ui/ui_system.h"

namespace pz::test {

/// Records the operations widgets call on it (bound by content-style bindings).
class Recorder : public ComponentOf<Recorder> {
 public:
  int pings = 0;
  std::vector<BindingArg> values;
  void ping() { ++pings; }
  void setId(int v) { values.emplace_back(v); }
  void setFlag(bool v) { values.emplace_back(v); }
  void setAmount(float v) { values.emplace_back(v); }
  void setWord(std::string v) { values.emplace_back(std::move(v)); }
  void fail() { throw std::runtime_error("broken on purpose"); }
};

inline void registerTestKinds() {
  registerRenderComponents();
  registerUiComponents();
  ComponentRegistry::global()
      .add<Recorder>("UiTestRecorder")
      .method("ping", &Recorder::ping)
      .method("setId", &Recorder::setId)
      .method("setFlag", &Recorder::setFlag)
      .method("setAmount", &Recorder::setAmount)
      .method("setWord", &Recorder::setWord)
      .method("fail", &Recorder::fail);
}

class WidgetFixture {
 public:
  /// script: the text of an input script (see --script), played from frame 1.
  explicit WidgetFixture(const std::string& script = "") {
    registerTestKinds();
    std::string error;
    auto events = parseScript(script, "test", error);
    EXPECT_TRUE(events) << error;
    EngineConfig config;
    config.headless = true;
    config.frameTime = 1.0f / 60;
    config.dataPath = PZ_DATA_DIR;
    config.persistentDataPath = folder_;
    config.seed = 1;
    config.echoLog = false;
    engine_ = std::make_unique<Engine>(config);
    render_ = &engine_->emplace<RenderSystem>(*engine_);
    engine_->emplace<ScriptPlayer>(*engine_, events ? *events : std::vector<ScriptEvent>{});
    input_ = &engine_->emplace<Input>(*engine_);
    ui_ = &engine_->emplace<UISystem>(*engine_);
  }
  ~WidgetFixture() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  WidgetFixture(const WidgetFixture&) = delete;
  WidgetFixture& operator=(const WidgetFixture&) = delete;

  /// This fixture's own folder (the engine's persistent one): nothing in it is shared with tests
  /// running beside it, in this build tree or another.
  const std::filesystem::path& folder() const { return folder_; }

  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  Input& input() { return *input_; }
  UISystem& ui() { return *ui_; }
  RenderSystem& render() { return *render_; }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->runFrame(1.0f / 60);
  }

  GameObject& canvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject& c = scene().create(name);
    c.addComponent<Canvas>().sortingOrder = sortingOrder;
    return c;
  }
  /// A widget of size reference pixels under parent, its pivot at position from anchor.
  GameObject& widget(const std::string& name, GameObject& parent, Vec2 size, Vec2 position = {},
                     Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& w = scene().create(name, &parent);
    auto& r = w.addComponent<RectTransform>();
    r.size = size;
    r.setAnchor(anchor);
    r.pivot = pivot;
    w.transform().setLocalPosition({position.x, position.y, 0});
    return w;
  }
  /// The window-pixel centre of a widget.
  Vec2 centreOf(GameObject& w) {
    auto r = ui_->screenRectOf(w);
    EXPECT_TRUE(r) << w.name();
    return r ? r->centre() : Vec2{};
  }
  /// Moves the pointer and presses or releases the primary button for the next frame.
  void pointer(Vec2 at, std::optional<bool> down = std::nullopt) {
    input_->setMousePosition(at);
    if (down) input_->pressMouseButton(0, *down);
  }
  int errorsContaining(const std::string& fragment) const {
    int n = 0;
    for (auto& line : engine_->log().recent())
      if (line.rfind("[error]", 0) == 0 && line.find(fragment) != std::string::npos) ++n;
    return n;
  }

 private:
  static std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    auto folder = std::filesystem::temp_directory_path() /
                  ("plimzot-ui-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return folder;
  }

  std::filesystem::path folder_ = freshFolder();
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
  Input* input_ = nullptr;
  UISystem* ui_ = nullptr;
};

/// A content-style binding to an operation of a component.
inline Binding bind(Component& target, const std::string& call, bool dynamic = false) {
  Binding b;
  b.target.reset(&target);
  b.call = call;
  b.useDynamicArgument = dynamic;
  return b;
}

}  // namespace pz::test
