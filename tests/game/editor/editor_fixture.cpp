/*
 * Boots a headless engine on the real game data and drives the level editor as a player would,
 * with pointer, mouse buttons and keys. Construction makes a temporary folder, links the built
 * data into it, loads the boot scene and then the editor scene; destruction deletes the folder.
 * The pointer, click and key helpers run a frame after each input change so that the scene can
 * react before the next one. Lookups throw when the scene lacks what they need, while the widget
 * setters record a test failure.
 */
#include "tests/game/editor/editor_fixture.h"

#include <atomic>
#include <stdexcept>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/systems.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/common/ValueHolder.h"
#include "game/editor/CustomObjectManager.h"
#include "game/progress/lemManager.h"

namespace pz::test {

namespace {
// Searches the current scene on every call and caches nothing. Throwing on a miss lets the
// accessors below return references.
template <class T>
T& required(Scene& scene) {
  if (T* c = scene.findComponent<T>()) return *c;
  throw std::runtime_error("the editor scene lacks a component");
}
}  // namespace

EditorWorld::EditorWorld(LevelFolder folder) {
  static std::atomic<int> counter{0};
  dir_ = std::filesystem::temp_directory_path() /
         ("plimzot-editor-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_ / "persistent");
  // Missing: the data folder is <temp>/Plimzot_Data/Data, so the level's folder <temp>/Data is not there.
  const std::filesystem::path data =
      folder == LevelFolder::Writable ? dir_ / "Plimzot_Data" : dir_ / "Plimzot_Data" / "Data";
  std::filesystem::create_directories(data.parent_path());
  std::filesystem::create_directory_symlink(PZ_DATA_DIR, data);
  registerAllComponents();
  EngineConfig config;
  config.headless = true;
  config.frameTime = 1.0f / 60;
  config.dataPath = data;
  config.persistentDataPath = dir_ / "persistent";
  config.device = DeviceType::Desktop;
  config.seed = 1;
  config.echoLog = false;
  engine_ = std::make_unique<Engine>(config);
  installSystems(*engine_, {});
  game::ValueHolder::resetSettings();
  EXPECT_TRUE(engine_->loadBootScene());
  frames(1);
  engine_->loadScene("Worlds/CustomItems");
  frames(2);
  EXPECT_EQ(scene().path(), "Worlds/CustomItems");
}

EditorWorld::~EditorWorld() {
  engine_.reset();
  std::error_code ec;
  // remove_all deletes the link to the built data and does not follow it. The error_code overload
  // keeps a failed clean-up from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

game::CustomObjectManager& EditorWorld::editor() { return required<game::CustomObjectManager>(scene()); }
game::lemManager& EditorWorld::levelHolder() { return required<game::lemManager>(scene()); }

void EditorWorld::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->runFrame(1.0f / 60);
}

void EditorWorld::pointAt(Vec2 world) {
  Camera* camera = Camera::main(scene());
  if (!camera) throw std::runtime_error("no main camera");
  engine_->get<Input>()->setMousePosition(camera->worldToScreen({world.x, world.y, 0}).xy());
  frames(1);
}

// Press and release fall in separate frames, so the scene sees the button go down and then up.
void EditorWorld::click(Vec2 world, int button) {
  pointAt(world);
  Input& input = *engine_->get<Input>();
  input.pressMouseButton(button, true);
  frames(1);
  input.pressMouseButton(button, false);
  frames(1);
}

void EditorWorld::press(Key key) {
  Input& input = *engine_->get<Input>();
  input.pressKey(key, true);
  frames(1);
  input.pressKey(key, false);
  frames(1);
}

std::vector<GameObject*> EditorWorld::placed() {
  GameObject* holder = editor().parent.get();
  return holder ? holder->transform().children() : std::vector<GameObject*>{};
}

void EditorWorld::set(Slider* slider, float value) {
  // A failed ASSERT returns from this function only: the null slider is reported and the calling
  // test goes on.
  ASSERT_NE(slider, nullptr);
  slider->setValue(value);
}

void EditorWorld::set(InputField* field, const std::string& text) {
  ASSERT_NE(field, nullptr);
  field->setText(text);
}

void EditorWorld::set(Toggle* toggle, bool on) {
  ASSERT_NE(toggle, nullptr);
  toggle->setIsOn(on);
}

}  // namespace pz::test
