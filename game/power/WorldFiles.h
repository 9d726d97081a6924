#pragma once
// WorldFiles: "Save world" and "Load world" of the sandbox's tool bar, and Ctrl+S / Ctrl+O. A save
// writes the world to a new file in worlds/ under the data folder, with a 320 × 180 picture of the
// view; the list panel shows every saved world with its picture and save time, to load, rename or
// delete one. A refused file leaves the world as it was and says why in the engine log.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace pz {
class Input;
class InputField;
class Text;
}  // namespace pz

namespace pz::game {

class WorldFiles : public ComponentOf<WorldFiles> {
 public:
  Ref<GameObject> panel;        ///< the list panel, shown by LoadWorld
  Ref<GameObject> list;         ///< the rows go under it
  Ref<GameObject> rowTemplate;  ///< one row: a button with "Picture" and "Label" children
  CRef<InputField> nameField;   ///< the name a rename gives
  CRef<Text> status;            ///< the panel's one line of news ("Saved World 3", a refusal)
  int visibleRows = 7;          ///< rows the list shows at once; the wheel or a drag scrolls the rest

  /// The picture saved beside each world.
  static constexpr int kThumbWidth = 320, kThumbHeight = 180;
  /// Files larger than this are refused unread.
  static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

  void fields(Fields& f) override;
  /// Notes the objects the scene was built with: those stay with the scene on a load.
  void start() override;
  void update() override;

  // bound to buttons
  void SaveWorld();
  void LoadWorld();  ///< opens the list
  void LoadSelected();
  void RenameSelected();
  void DeleteSelected();
  void ClosePanel();

  /// Writes the world as the named world; false, with an error line, on failure.
  bool save(const std::string& name);
  /// Reads and applies the named world; false, with the reason in the log, leaving the world be.
  bool load(const std::string& name);
  /// The saved worlds, newest first.
  struct Entry {
    std::string name;
    std::filesystem::file_time_type saved;
  };
  std::vector<Entry> entries() const;
  std::filesystem::path folder() const;
  /// A world name made safe as a file name: letters, digits, spaces, "-" and "_", at most 40.
  static std::string cleanName(const std::string& name);
  const std::string& selected() const { return selected_; }
  /// True while the running scene's list panel is up: world actions wait, as under the pause menu.
  static bool listOpen(Engine& engine);
  void select(const std::string& name) { selected_ = name; }
  /// The row shown at the top of the list (0 for the newest world).
  int firstRow() const { return firstRow_; }
  /// Scrolls the list by rows (down: positive), kept within the rows there are.
  void scrollRows(int rows);

 private:
  Routine makeThumbnail(std::filesystem::path shot, std::filesystem::path thumb);
  void refreshList();
  void scrollInput(const Input& input);
  std::vector<GameObject*> rows() const;
  float rowStep() const;
  void say(const std::string& line, bool error);
  std::string nextFreeName() const;
  std::vector<Ref<GameObject>> sceneObjects_;
  std::string selected_;
  int firstRow_ = 0;
  std::optional<float> dragFrom_;  // canvas height the pointer was at when the list last moved
  bool dragged_ = false;           // this press scrolled the list: its release picks no row
};

void registerWorldFiles();

}  // namespace pz::game
