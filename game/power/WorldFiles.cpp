/*
 * Saves worlds as JSON files in a "worlds" folder, loads them again and runs the panel that lists
 * them. Saving captures the world, writes the text and leaves a routine to make a thumbnail from a
 * screenshot; loading has the text checked before it replaces anything. The selected name links
 * the panel's actions: a save, a click on a row or a rename sets it, a delete clears it, and
 * loading, renaming and deleting from the panel act on it. start must run before a save or load,
 * as it records which objects belong to the scene.
 */
#include "game/power/WorldFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/render/pictures.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/vertical_layout_group.h"
#include "game/common/overlays.h"
#include "game/power/UndoRedo.h"
#include "game/power/WorldDocument.h"

namespace pz::game {

namespace {
constexpr const char* kExtension = ".json";

std::string timeText(std::filesystem::file_time_type t) {
  // File times may count from another starting point than the system clock, so the age is carried
  // over instead: a file 60 seconds old by its own clock becomes the system's now minus 60
  // seconds. The tiny gap between the two readings hardly matters in a text that stops at minutes.
  const auto system =
      std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                             t - std::filesystem::file_time_type::clock::now());
  const std::time_t when = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
  localtime_r(&when, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
  return buffer;
}

/// The texture scaled down to w × h by averaging the pixels each target pixel covers.
Texture shrink(const Texture& src, int w, int h) {
  // The cast comes before the product, so the multiplication is done in size_t and not in int.
  std::vector<Color32> out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Shrinking 1280 pixels to 256, target column 3 covers source columns 15 up to but not
      // including 20. The max keeps at least one pixel when the source is smaller than the target,
      // so n below is not zero.
      const int x0 = x * src.width() / w, x1 = std::max(x0 + 1, (x + 1) * src.width() / w);
      const int y0 = y * src.height() / h, y1 = std::max(y0 + 1, (y + 1) * src.height() / h);
      unsigned sum[4] = {}, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx, ++n) {
          const Color32 c = src.pixel(sx, sy);
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
        }
      // Integer division rounds each channel down; alpha is averaged on its own and does not
      // weight the colours.
      out[static_cast<std::size_t>(y) * w + x] = {
          static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
          static_cast<std::uint8_t>(sum[2] / n), static_cast<std::uint8_t>(sum[3] / n)};
    }
  return Texture(w, h, std::move(out));
}

// Writes to a second file and renames it over the target, so a write that fails halfway leaves an
// earlier save under that name untouched.
bool writeBesideAndRename(const std::filesystem::path& file, const std::string& text, Log& log) {
  std::error_code ec;
  // The error code is not looked at here: if the folder could not be made, opening the file below
  // fails and is reported.
  std::filesystem::create_directories(file.parent_path(), ec);
  // In the same folder as the target, so the rename does not have to cross file systems.
  const std::filesystem::path partial = file.string() + ".part";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes the buffered text out now, so that a full disk, say, shows in the stream's state
    // before it is tested.
    out.flush();
    if (!out) {
      log.error("cannot write " + file.string());
      std::filesystem::remove(partial, ec);
      return false;
    }
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    log.error("cannot write " + file.string() + ": " + ec.message());
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}
}  // namespace

bool WorldFiles::listOpen(Engine& engine) {
  // True as soon as one WorldFiles component in the scene has its panel visible, parents included.
  bool open = false;
  engine.scene().forEachOfKind<WorldFiles>(
      [&](WorldFiles& w) { open = open || (w.panel && w.panel->activeInHierarchy()); });
  return open;
}

void WorldFiles::fields(Fields& f) {
  f("panel", panel)("list", list)("rowTemplate", rowTemplate)("nameField", nameField)("status", status)("visibleRows",
                                                                                                        visibleRows);
}

void WorldFiles::start() {
  // What stands at the root now counts as the scene's own; a root that appears later is not in
  // this list, and a capture treats it as a spawn.
  for (GameObject* root : engine().scene().roots())
    if (!root->compareTag("editor")) sceneObjects_.emplace_back(root);
  if (panel) panel->setActive(false);
}

void WorldFiles::update() {
  Engine& e = engine();
  const Input* input = e.get<Input>();
  if (!input) return;
  // Comes before the typing check, so the list still scrolls while the name field is being edited.
  if (panel && panel->activeSelf()) scrollInput(*input);
  if (input->typing()) return;
  // A blocked world stops the shortcuts, except while this panel is the one open.
  if (worldBlocked(e) && !(panel && panel->activeSelf())) return;
  if (!input->getKey(Key::LeftCtrl) && !input->getKey(Key::RightCtrl)) return;
  if (input->getKeyDown(Key::S)) SaveWorld();
  if (input->getKeyDown(Key::O)) LoadWorld();
}

std::filesystem::path WorldFiles::folder() const { return engine().persistentDataPath() / "worlds"; }

// Makes a plain file name: other characters, slashes and dots among them, are dropped, at most 40
// are kept, and then the spaces at both ends go. " a/b. " becomes "ab". The result can be empty,
// which save and RenameSelected test for.
std::string WorldFiles::cleanName(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The cast is needed because isalnum is undefined for negative char values.
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_';
    if (ok && out.size() < 40) out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

// Takes the lowest free number, so with World 1 and World 3 on disk the answer is World 2.
std::string WorldFiles::nextFreeName() const {
  for (int n = 1;; ++n) {
    std::string name = "World " + std::to_string(n);
    if (!std::filesystem::exists(folder() / (name + kExtension))) return name;
  }
}

void WorldFiles::say(const std::string& line, bool error) {
  if (error) engine().log().error(line);
  else engine().log().info(line);
  if (status) status->setText(line);
}

// A name already in use is overwritten. The return value speaks for the world file alone; the
// thumbnail follows later and cannot fail the save.
bool WorldFiles::save(const std::string& wanted) {
  const std::string name = cleanName(wanted);
  if (name.empty()) {
    say("world file: a world needs a name of letters, digits, spaces, - or _", true);
    return false;
  }
  const std::string text = WorldDocument::capture(engine(), sceneObjects_).dump();
  if (!writeBesideAndRename(folder() / (name + kExtension), text, engine().log())) {
    say("world file: " + name + " could not be written", true);
    return false;
  }
  // The view is drawn at the end of this frame; its picture is made smaller in the next one.
  const std::filesystem::path shot = folder() / (name + ".view.png");
  // Only a request: the file does not exist yet when save returns, hence the routine.
  engine().requestScreenshot(shot);
  startRoutine(makeThumbnail(shot, folder() / (name + ".png")));
  selected_ = name;
  say("Saved " + name, false);
  return true;
}

// The paths are taken by value because the routine runs on after save has returned and its locals
// are gone.
Routine WorldFiles::makeThumbnail(std::filesystem::path shot, std::filesystem::path thumb) {
  std::error_code ec;
  // Drawn at the end of the frame the save came in (or of the next, for a save between frames).
  for (int tries = 0; tries < 3 && !std::filesystem::exists(shot, ec); ++tries) co_await nextFrame();
  // Without a readable view the world just has no new thumbnail.
  if (auto view = loadPicture(shot, engine().log()))
    savePicture(shrink(*view, kThumbWidth, kThumbHeight), thumb, engine().log());
  std::filesystem::remove(shot, ec);
  // save does not refresh the list itself; this is where an open panel gets the new world's row,
  // picture included.
  if (panel && panel->activeSelf()) refreshList();
}

bool WorldFiles::load(const std::string& name) {
  const std::filesystem::path file = folder() / (cleanName(name) + kExtension);
  std::error_code ec;
  // Asked before reading, so an oversized file is turned down without being held in memory. A
  // missing file sets ec and ends here too.
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) {
    say("world file: cannot load " + name + (ec ? ": " + ec.message() : ": larger than a world file can be"), true);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  // A refused document returns before apply, so nothing in the world has changed by then.
  const std::optional<WorldDocument> doc = WorldDocument::read(engine(), text.str(), error);
  if (!doc) {
    say("world file: " + name + " is refused: " + error + "; the world is left as it was", true);
    return false;
  }
  for (const std::string& unknown : doc->skipped())
    say("world file: " + name + " names the unknown template \"" + unknown + "\"; that object is left out", true);
  // Passes this component as the owner of the routine that finishes the new copies after their
  // starts.
  doc->apply(engine(), sceneObjects_, *this);
  // The steps of the world before refer to objects that are gone now.
  if (UndoRedo* history = UndoRedo::of(engine())) history->forget();
  say("Loaded " + name, false);
  return true;
}

std::vector<WorldFiles::Entry> WorldFiles::entries() const {
  std::vector<Entry> out;
  std::error_code ec;
  // A folder that does not exist yet sets ec and gives an empty list.
  for (const auto& item : std::filesystem::directory_iterator(folder(), ec)) {
    const std::filesystem::path& p = item.path();
    // Only names that cleanName leaves alone are listed, since load cleans the name again:
    // "a.b.json" would be shown as "a.b" but looked up as "ab".
    if (p.extension() != kExtension || cleanName(p.stem().string()) != p.stem().string()) continue;
    out.push_back({p.stem().string(), item.last_write_time(ec)});
  }
  // Newest first.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.saved > b.saved; });
  return out;
}

// ---- the list panel --------------------------------------------------------------------------

void WorldFiles::refreshList() {
  if (!list || !rowTemplate) return;
  Scene& scene = engine().scene();
  // Destroyed rows can still be among the children for a while, which is why rows passes over
  // those pending removal.
  for (GameObject* row : list->transform().children()) scene.destroy(*row);
  for (const Entry& entry : entries()) {
    GameObject& row = scene.spawn(*rowTemplate, *list);
    row.setName(entry.name);
    if (GameObject* label = row.transform().find("Label"))
      if (auto* text = label->getComponent<Text>()) text->setText(entry.name + "\n" + timeText(entry.saved));
    if (GameObject* picture = row.transform().find("Picture"))
      if (auto* image = picture->getComponent<Image>())
        if (auto thumb = loadPicture(folder() / (entry.name + ".png"), engine().log()))
          image->sprite = spriteFromTexture(thumb);
    // Copied into the listener, which is called long after entry is gone.
    const std::string name = entry.name;
    if (auto* button = row.getComponent<Button>())
      button->addListener([this, name] {
        // A press that scrolled the list must not pick the row it is released on.
        if (dragged_) return;
        selected_ = name;
        if (nameField) nameField->setText(name);
        say(name, false);
      });
  }
  // Moves nothing by itself, but brings firstRow_ back into range for the new count and hides the
  // rows out of view.
  scrollRows(0);
}

std::vector<GameObject*> WorldFiles::rows() const {
  std::vector<GameObject*> out;
  if (list)
    for (GameObject* row : list->transform().children())
      if (!row->pendingRemoval()) out.push_back(row);
  return out;
}

// The distance from one row to the next, in the units scrollInput measures a drag in: a row 84
// high with a spacing of 6 gives 90.
float WorldFiles::rowStep() const {
  const auto* rect = rowTemplate ? rowTemplate->getComponent<RectTransform>() : nullptr;
  const auto* layout = list ? list->getComponent<VerticalLayoutGroup>() : nullptr;
  return (rect ? rect->size.y : 84) + (layout ? layout->spacing : 0);
}

void WorldFiles::scrollRows(int by) {
  const std::vector<GameObject*> all = rows();
  // A visibleRows of 0 or less counts as 1.
  const int count = static_cast<int>(all.size()), shown = std::max(1, visibleRows);
  // With 10 rows and 4 shown, the first row runs from 0 to 6; with fewer rows than fit, it stays
  // at 0.
  firstRow_ = std::clamp(firstRow_ + by, 0, std::max(0, count - shown));
  // The list has no clipping: the rows out of view step aside and the layout closes up on the rest.
  for (int i = 0; i < count; ++i) all[static_cast<std::size_t>(i)]->setActive(i >= firstRow_ && i < firstRow_ + shown);
}

// The panel must exist, as it is used without a test; update checks this before calling.
void WorldFiles::scrollInput(const Input& input) {
  if (const float notches = input.mouseWheel().y; notches != 0)
    scrollRows(-static_cast<int>(std::lround(notches)));  // away from the player shows the newer worlds
  auto* ui = engine().get<UISystem>();
  if (!ui || !list || !input.getMouseButton(0)) {
    // Ends the drag but leaves dragged_ set until the next press, so the click that comes with the
    // release is still ignored.
    dragFrom_.reset();
    return;
  }
  const std::optional<Vec2> at = ui->canvasPointOf(*panel, input.mousePosition());
  if (!at) return;
  if (input.getMouseButtonDown(0)) {
    dragged_ = false;
    const std::optional<UiFrame> area = ui->frameOf(*panel);
    const bool inside = area && at->x >= area->canvasMin().x && at->x <= area->canvasMax().x &&
                        at->y >= area->canvasMin().y && at->y <= area->canvasMax().y;
    // Only a press inside the panel starts a drag; one begun outside does nothing even if it moves
    // in.
    if (inside) dragFrom_ = at->y;
    return;
  }
  if (!dragFrom_) return;
  // A finger pushing the list up by a row's height brings the next row in, as on a phone.
  const float step = rowStep();
  // Cut towards zero: with a step of 90, a push of 200 gives 2 rows and moves the starting point
  // by 180, so the remaining 20 count towards the next row.
  const int by = static_cast<int>((at->y - *dragFrom_) / step);
  if (by == 0) return;
  scrollRows(by);
  // Set, and the starting point moved, even when the list is already at its end, so pulling back
  // the other way responds without first undoing the excess.
  dragged_ = true;
  *dragFrom_ += static_cast<float>(by) * step;
}

void WorldFiles::SaveWorld() { save(nextFreeName()); }

// Only opens the list; the loading itself is done by LoadSelected.
void WorldFiles::LoadWorld() {
  if (!panel) {
    engine().log().error("WorldFiles: no list panel");
    return;
  }
  panel->setActive(true);
  refreshList();
}

void WorldFiles::LoadSelected() {
  if (selected_.empty()) return say("Pick a world first", false);
  // After a failed load the panel stays open, so another world can be picked.
  if (load(selected_)) ClosePanel();
}

void WorldFiles::RenameSelected() {
  const std::string to = cleanName(nameField ? nameField->text : std::string());
  if (selected_.empty() || to.empty()) return say("Pick a world and type its new name", false);
  const std::filesystem::path from = folder() / (selected_ + kExtension), target = folder() / (to + kExtension);
  std::error_code ec;
  // Checked first because a rename can replace an existing file. Renaming a world to its own name
  // is turned down here as well.
  if (std::filesystem::exists(target, ec)) return say("A world named " + to + " exists already", true);
  std::filesystem::rename(from, target, ec);
  if (ec) return say("world file: cannot rename " + selected_ + ": " + ec.message(), true);
  // The result is not checked, as a world may have no thumbnail; the world file has already moved
  // by now.
  std::filesystem::rename(folder() / (selected_ + ".png"), folder() / (to + ".png"), ec);
  say("Renamed " + selected_ + " to " + to, false);
  selected_ = to;
  refreshList();
}

void WorldFiles::DeleteSelected() {
  if (selected_.empty()) return say("Pick a world first", false);
  std::error_code ec;
  std::filesystem::remove(folder() / (selected_ + kExtension), ec);
  std::filesystem::remove(folder() / (selected_ + ".png"), ec);
  say("Deleted " + selected_, false);
  // Cleared so that a later load or rename asks for a new pick.
  selected_.clear();
  refreshList();
}

void WorldFiles::ClosePanel() {
  if (panel) panel->setActive(false);
}

// The strings are the names the registry holds, apart from the C++ ones: a method renamed in the
// class keeps its old name here until the string is changed too.
void registerWorldFiles() {
  ComponentRegistry::global()
      .add<WorldFiles>("WorldFiles")
      .method("SaveWorld", &WorldFiles::SaveWorld)
      .method("LoadWorld", &WorldFiles::LoadWorld)
      .method("LoadSelected", &WorldFiles::LoadSelected)
      .method("RenameSelected", &WorldFiles::RenameSelected)
      .method("DeleteSelected", &WorldFiles::DeleteSelected)
      .method("ClosePanel", &WorldFiles::ClosePanel);
}

}  // namespace pz::game
