// Texture import: the file URI, the dialog programs' arguments and output, and the whole path from
// a picked file to the sprite of a clicked body.
#include <gtest/gtest.h>

#include "game/progress/Toast.h"

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "engine/web/file_dialog.h"
#include "engine/web/web_loader.h"
#include "engine/render/picture_reader.h"
#include "engine/render/pictures.h"
#include "engine/render/sprite_renderer.h"
#include "game/sandbox/ToolBar.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

namespace fs = std::filesystem;

// Characters with a meaning of their own in a URI have to be escaped: a bare '#' would start a
// fragment, a '?' a query and a '%' an escape. Text beyond ASCII is escaped byte by byte, so the
// two UTF-8 bytes of one accented letter give %C3%A9.
TEST(FileUri, IsAbsoluteWithForwardSlashesAndEscapes) {
  struct Case {
    const char* path;
    const char* uri;
  };
  const Case cases[] = {
      {"/tmp/pic.png", "file:///tmp/pic.png"},
      {"/home/me/My Pictures/a b.png", "file:///home/me/My%20Pictures/a%20b.png"},
      {"/x/100%#?.png", "file:///x/100%25%23%3F.png"},
      {"/x/\xc3\xa9t\xc3\xa9.png", "file:///x/%C3%A9t%C3%A9.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(fileUriFromPath(c.path), c.uri);
  // A relative path is resolved against the current directory, so both calls must give the same
  // URI.
  const std::string relative = fileUriFromPath("pic.png");
  EXPECT_EQ(relative, fileUriFromPath(fs::current_path() / "pic.png"));
}

TEST(FileDialog, ArgumentsAndOutputOfTheDialogPrograms) {
  // The filter mixes an extension without a dot and one with a dot after a space; both must come
  // out in the same form, *.png and *.jpg.
  FileDialogRequest request{"Pick one", "/home/me", "png, .jpg", true};
  const std::vector<std::string> zenity{
      "zenity",     "--file-selection", "--title=Pick one", "--filename=/home/me/", "--file-filter=*.png *.jpg",
      "--multiple", "--separator=\n"};
  EXPECT_EQ(fileDialogArguments("zenity", request), zenity);
  const std::vector<std::string> kdialog{"kdialog",  "--title",     "Pick one",   "--getopenfilename",
                                         "/home/me", "*.png *.jpg", "--multiple", "--separate-output"};
  EXPECT_EQ(fileDialogArguments("kdialog", request), kdialog);
  // An empty request must add no flags at all, rather than flags with empty values.
  EXPECT_EQ(fileDialogArguments("zenity", FileDialogRequest{}),
            (std::vector<std::string>{"zenity", "--file-selection"}));

  EXPECT_EQ(parseDialogOutput("/a b.png\n"), (std::vector<std::string>{"/a b.png"}));
  EXPECT_EQ(parseDialogOutput("/a|b.png\n"), (std::vector<std::string>{"/a|b.png"})) << "a '|' is part of the name";
  // The extra newline at the end must not give a third, empty path.
  EXPECT_EQ(parseDialogOutput("/a.png\n/b.png\n\n"), (std::vector<std::string>{"/a.png", "/b.png"}));
  EXPECT_TRUE(parseDialogOutput("\n").empty());
}

/// A folder with a space in its name for the test's pictures.
struct PictureFolder {
  // The process id keeps test processes that run at the same time out of each other's folder,
  // which matters because the destructor deletes it whole.
  fs::path dir = fs::temp_directory_path() / ("plimzot tools " + std::to_string(::getpid()));
  PictureFolder() { fs::create_directories(dir); }
  ~PictureFolder() { fs::remove_all(dir); }
  // Writes a red picture whose first pixel is blue, so that a test can tell whether that corner is
  // still in place after saving and loading. Both sides must be at least 1, since the first pixel
  // is written without a check.
  fs::path png(const std::string& name, int w, int h, Log& log) {
    std::vector<Color32> pixels(static_cast<std::size_t>(w * h), Color32{255, 0, 0, 255});
    pixels[0] = {0, 0, 255, 255};
    const fs::path file = dir / name;
    EXPECT_TRUE(savePicture(Texture(w, h, pixels), file, log));
    return file;
  }
  // The name may end in .png while the content is plain text, so a refusal has to come from
  // reading the content.
  fs::path junk(const std::string& name) {
    const fs::path file = dir / name;
    std::ofstream(file) << "this is not a picture at all";
    return file;
  }
};

TEST(WebLoader, LoadsComeThroughAPendingAndFailuresAreNullWithAnErrorLine) {
  SandboxWorld s;
  WebLoader& loader = *s.engine().get<WebLoader>();
  PictureFolder folder;
  const fs::path good = folder.png("tiny.png", 2, 3, s.engine().log());
  struct Case {
    std::string uri;
    bool picture;
  };
  // Only the first case loads, and the size checks at the end count on it staying first. The
  // others fail in different ways: a file that does not exist, a scheme that is not supported and
  // text that is no URI.
  const Case cases[] = {{fileUriFromPath(good), true},
                        {fileUriFromPath(folder.dir / "missing.png"), false},
                        {"gopher://example.invalid/x.png", false},
                        {"not a uri at all", false}};
  std::vector<Pending<std::shared_ptr<Texture>>> loads;
  for (const Case& c : cases) loads.push_back(loader.loadPicture(c.uri));
  // Gives the loads at most ten frames and stops early once none is active. A load that hangs then
  // fails the ready check below instead of blocking the test.
  for (int i = 0; i < 10 && loader.active() > 0; ++i) s.frames(1);
  for (std::size_t i = 0; i < loads.size(); ++i) {
    // Stops the test here, because the value of a load is read next.
    ASSERT_TRUE(loads[i].ready()) << cases[i].uri;
    EXPECT_EQ(static_cast<bool>(loads[i].value()), cases[i].picture) << cases[i].uri;
    // The log line has to name the URI, so each failure can be told from the others.
    if (!cases[i].picture) {
      EXPECT_TRUE(s.engine().log().contains("web load of " + cases[i].uri)) << cases[i].uri;
    }
  }
  EXPECT_EQ(loads[0].value()->width(), 2);
  EXPECT_EQ(loads[0].value()->height(), 3);
}

/// PATH pointed at a folder of stand-in dialog programs for one test, and no session bus.
struct StandInPrograms {
  fs::path dir = fs::temp_directory_path() / ("plimzot dialogs " + std::to_string(::getpid()));
  // Both variables are saved by the member initialisers, which run before the constructor body
  // overwrites them.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
  // PATH is replaced rather than extended, so a dialog program installed on the machine cannot be
  // found and open a real window.
  StandInPrograms() {
    fs::create_directories(dir);
    ::setenv("PATH", dir.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  }
  ~StandInPrograms() {
    ::setenv("PATH", oldPath.c_str(), 1);
    // An empty saved value also covers a variable that was not set, so it is restored by unsetting
    // it.
    if (oldBus.empty()) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else ::setenv("DBUS_SESSION_BUS_ADDRESS", oldBus.c_str(), 1);
    fs::remove_all(dir);
  }
  /// A program that records its arguments, prints output and exits with status.
  void add(const std::string& name, const std::string& output, int status) {
    // Writes a shell script that stores its arguments one per line in name.args. The output
    // becomes a printf format, so a caller passes a backslash and an n for a newline, and a
    // percent sign would be taken as a conversion. The script gets by on echo and printf, since
    // PATH holds only this folder.
    const fs::path file = dir / name;
    std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" << (dir / (name + ".args")).string()
                        << "\"\nprintf '" << output << "'\nexit " << status << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  // Gives an empty string if the program never ran, as there is no file to read.
  std::string argsOf(const std::string& name) {
    std::ifstream in(dir / (name + ".args"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(FileDialog, TheDialogProgramRunsWithoutAShellAndItsAnswerIsRead) {
  Log log;
  log.setEchoToStderr(false);
  // A shell would split this title at the semicolon and replace the $(...) part with its output,
  // so finding it unchanged in the recorded arguments shows that no shell handled it.
  const FileDialogRequest request{"Pick; $(echo no)", "", "png", false};
  {
    StandInPrograms programs;
    EXPECT_TRUE(openNativeFileDialog(request, log).empty());
    EXPECT_TRUE(log.contains("no dialog program")) << "neither program present";
  }
  {
    StandInPrograms programs;
    // With zenity absent the search has to go on to kdialog.
    programs.add("kdialog", "/home/me/my pic.png\\n", 0);
    EXPECT_EQ(openNativeFileDialog(request, log), (std::vector<std::string>{"/home/me/my pic.png"}));
    EXPECT_NE(programs.argsOf("kdialog").find("Pick; $(echo no)\n"), std::string::npos)
        << "the title reaches the program as it is";
  }
  {
    StandInPrograms programs;
    programs.add("zenity", "", 1);  // cancelled
    // This program is a decoy: were a cancel in zenity taken for a failure, kdialog would be tried
    // next and its path would come back.
    programs.add("kdialog", "/never.png", 0);
    EXPECT_TRUE(openNativeFileDialog(request, log).empty());
  }
  {
    StandInPrograms programs;
    // Status 1 is a cancel, while another status such as 5 is an error and is logged. Both give an
    // empty answer.
    programs.add("zenity", "", 5);
    EXPECT_TRUE(openNativeFileDialog(request, log).empty());
    EXPECT_TRUE(log.contains("zenity failed with status 5"));
  }
}

/// Answers the dialog with prepared paths.
class PreparedDialog : public FileDialog {
 public:
  explicit PreparedDialog(std::vector<std::string> answer) : answer_(std::move(answer)) {}
  // Gives the same answer on each call and records the request, so a test can check how often and
  // with what the dialog was asked.
  std::vector<std::string> open(const FileDialogRequest& request, Log&) override {
    asked.push_back(request);
    return answer_;
  }
  std::vector<FileDialogRequest> asked;

 private:
  std::vector<std::string> answer_;
};

PreparedDialog& answerWith(SandboxWorld& s, std::vector<std::string> paths) {
  auto dialog = std::make_unique<PreparedDialog>(std::move(paths));
  // The reference is taken before the pointer is moved away. The dialog itself stays where it is
  // on the heap, so the reference holds for as long as the engine keeps the dialog.
  PreparedDialog& ref = *dialog;
  s.engine().add<FileDialog>(std::move(dialog));
  return ref;
}

TEST(TextureImport, APickedPictureBecomesTheSpriteOfClickedBodies) {
  // The click is pressed in frame 12 and released in frame 13 at (0, 1), where the crate is placed
  // below.
  SandboxWorld s("12 mouse world 0 1\n12 mouse down left\n13 mouse up left\n");
  PictureFolder folder;
  const fs::path file = folder.png("wide picture.png", 64, 32, s.engine().log());
  PreparedDialog& dialog = answerWith(s, {file.string(), "/second/ignored.png"});
  GameObject& box = s.crate({0, 1});
  s.toolBar().textureTool();
  // Fatal, because the first request is read on the next line.
  ASSERT_EQ(dialog.asked.size(), 1u);
  EXPECT_EQ(dialog.asked[0].title, "Use an image of the size 32px x 32px for best results!");
  EXPECT_TRUE(s.toolBar().texture);
  EXPECT_TRUE(s.engine().log().contains("URL: " + fileUriFromPath(file)));
  EXPECT_TRUE(s.engine().log().contains("wide%20picture.png"));
  // Stops one frame before the click, so the picture can be checked while the crate still has its
  // old sprite.
  s.runTo(11);
  const auto& output = s.toolBar().output;
  ASSERT_TRUE(output);
  // The 64 x 32 picture becomes 1 x 0.5 world units, so it keeps its proportions.
  EXPECT_FLOAT_EQ(output->size().x, 1);
  EXPECT_FLOAT_EQ(output->size().y, 0.5f);
  EXPECT_EQ(output->pivot(), (Vec2{0.5f, 0.5f})) << "pivot at the centre";
  EXPECT_EQ(output->texture()->filter, FilterMode::Point);
  // The blue pixel written first is still in its corner, so the picture was not flipped on the
  // way.
  EXPECT_EQ(output->pixel(0, 0), (Color32{0, 0, 255, 255}));
  EXPECT_NE(box.getComponent<SpriteRenderer>()->sprite, output);
  EXPECT_EQ(s.scene().find("CanvasAch")->getComponent<game::Toast>()->showing(),
            "Picture ready: click a body to put it on")
      << "the picture's arrival is shown";
  s.runTo(14);
  EXPECT_EQ(box.getComponent<SpriteRenderer>()->sprite, output);
}

TEST(TextureImport, AFileThatIsNotAPictureOrTooLargeGivesClickedBodiesThePlaceholder) {
  PictureFolder folder;
  // A few bytes declaring 20,000 × 20,000 pixels: the header alone refuses it.
  const fs::path huge = folder.dir / "huge.png";
  const unsigned char ihdr[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                'R',  0,   0,   0x4E, 0x20, 0,    0,    0x4E, 0x20, 8, 6, 0,  0,   0};
  // Binary mode keeps the line-ending bytes from being translated. The temporary stream closes at
  // the end of the statement, so the file is complete before it is loaded.
  std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
  struct Case {
    fs::path file;
    const char* says;
  };
  const Case cases[] = {{folder.junk("notes.png"), "notes.png: it is not a PNG, JPEG, GIF or BMP picture"},
                        {huge, "huge.png: it is 20000 x 20000 pixels"},
                        {folder.dir / "gone.png", "gone.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // Each case gets a new sandbox, so frames count from the start again for the script, and no
    // log line or sprite is left from the case before.
    SandboxWorld s("12 mouse world 0 1\n12 mouse down left\n13 mouse up left\n");
    answerWith(s, {c.file.string()});
    GameObject& box = s.crate({0, 1});
    s.toolBar().textureTool();
    s.runTo(14);
    // A failed load still sets an output, the shared placeholder, which is why the click below
    // changes the crate.
    EXPECT_EQ(s.toolBar().output, placeholderSprite());
    EXPECT_EQ(s.scene().find("CanvasAch")->getComponent<game::Toast>()->showing(), "Could not load the picture");
    EXPECT_TRUE(s.engine().log().contains(c.says));
    EXPECT_EQ(box.getComponent<SpriteRenderer>()->sprite, placeholderSprite());
    EXPECT_EQ(s.scene().find("Box"), &box);
  }
}

TEST(TextureImport, ANameHoldingABarLoads) {
  SandboxWorld s;
  PictureFolder folder;
  const fs::path file = folder.png("a|b.png", 32, 32, s.engine().log());
  StandInPrograms programs;
  // The bar must not be read as a separator between two files; the path comes back whole, ended by
  // a newline.
  programs.add("zenity", file.string() + "\\n", 0);
  s.engine().add<FileDialog>(std::make_unique<FileDialog>());  // the native chooser
  s.toolBar().textureTool();
  s.frames(3);
  ASSERT_TRUE(s.toolBar().output);
  // The placeholder is not null either, so a failed load has to be ruled out separately.
  EXPECT_NE(s.toolBar().output, placeholderSprite());
  EXPECT_FLOAT_EQ(s.toolBar().output->size().y, 1);
}

TEST(TextureImport, ACancelKeepsTheEarlierPicture) {
  SandboxWorld s;
  PictureFolder folder;
  const fs::path file = folder.png("square.png", 32, 32, s.engine().log());
  answerWith(s, {file.string()});
  s.toolBar().textureTool();
  s.frames(3);
  const auto first = s.toolBar().output;
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->size().y, 1);

  answerWith(s, {});
  // Leaves the texture tool first, so that the check after the cancel shows it was selected again
  // and not merely left on.
  s.toolBar().dragTool();
  s.toolBar().textureTool();
  s.frames(3);
  EXPECT_TRUE(s.toolBar().texture) << "a cancel keeps the tool selected";
  EXPECT_EQ(s.toolBar().output, first);
}

TEST(TextureImport, WithNoPictureYetClicksChangeNothing) {
  SandboxWorld s("4 mouse world 0 1\n4 mouse down left\n5 mouse up left\n");
  answerWith(s, {});
  GameObject& box = s.crate({0, 1});
  // With no picture chosen the crate must keep this sprite. That differs from a failed load, which
  // hands out the placeholder.
  const auto sprite = box.getComponent<SpriteRenderer>()->sprite;
  s.toolBar().textureTool();
  s.runTo(6);
  EXPECT_EQ(box.getComponent<SpriteRenderer>()->sprite, sprite);
}

}  // namespace
}  // namespace pz::test
