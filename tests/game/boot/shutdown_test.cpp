// Stopping a headless run from outside, as a service manager or Ctrl+C does: the quit path runs
// and saves as a closed window does; the next start clears what a killed save left and keeps the
// last log beside the new one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GameRun {
  pid_t pid = -1;
  explicit GameRun(const fs::path& data) {
    const std::string game = PZ_GAME, dir = data.string();
    std::vector<std::string> args = {game, "--headless", "--frames", "100000000", "--data-dir", dir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawn(&pid, game.c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
  }
  /// Waits up to 30 s for the log to hold text.
  bool waitFor(const fs::path& log, const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      if (readText(log).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  /// The exit status after the signal, or -1 when the run was still going 30 s later (then killed).
  int stop(int signal) {
    kill(pid, signal);
    for (int i = 0; i < 300; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
};

TEST(Shutdown, TermAndIntRunTheQuitPathAndSave) {
  for (int signal : {SIGTERM, SIGINT}) {
    const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
    SCOPED_TRACE(name);
    const fs::path data = fs::temp_directory_path() / ("plimzot-shutdown-" + std::to_string(::getpid()) + name);
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"doneTutorial": 1})";
    // What a save killed half-way leaves: the temporary copy beside a file that was never replaced.
    std::ofstream(data / "achievements.pzs.tmp") << "half";
    std::ofstream(data / "plimzot.log") << "the last run's log\n";

    GameRun run(data);
    ASSERT_TRUE(run.waitFor(data / "plimzot.log", "loading scene Worlds/Menu"));
    EXPECT_EQ(run.stop(signal), 0);
    const std::string log = readText(data / "plimzot.log");
    EXPECT_NE(log.find("[info] quitting on " + name), std::string::npos) << log;
    EXPECT_NE(log.find("Stream saved file to"), std::string::npos) << log;  // the quit hooks saved
    EXPECT_NE(log.find("[info] world hash: "), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(data / "achievements.pzs"));
    EXPECT_NE(log.find("removed " + (data / "achievements.pzs.tmp").string()), std::string::npos) << log;
    EXPECT_EQ(readText(data / "plimzot.log.1"), "the last run's log\n");
    EXPECT_EQ(log.find("the last run's log"), std::string::npos);
    fs::remove_all(data);
  }
}

}  // namespace
