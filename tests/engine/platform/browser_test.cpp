// The donation page's browser helper: which addresses it hands on, and starting a program
// without a shell.

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/browser.h"
#include "engine/platform/log.h"

namespace pz::test {
namespace {

TEST(Browser, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/donate", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c&d=e", true},
      {"https://example.org/donate;rm -rf", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"hxxps://example.org", false},  // the same length and first letter as https
      {"httpx://example.org", false},
      {"example.org", false},
      {"https:", false},
      {"https:///path", false},
      {"https://exa\nmple.org", false},
      {"", false},
      {"-https://example.org", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(checkBrowserUrl(url).empty(), ok) << url;
}

TEST(Browser, ARefusedAddressIsOneErrorLineAndNoStart) {
  Log log;
  log.setEchoToStderr(false);
  EXPECT_FALSE(openInBrowser("file:///etc/passwd", log));
  ASSERT_EQ(log.recent().size(), 1u);
  EXPECT_EQ(log.recent().front().rfind("[error] ", 0), 0u);
}

TEST(Browser, StartsProgramsDirectlyAndReportsOnesThatDoNotExist) {
  const std::filesystem::path marker = std::filesystem::temp_directory_path() / "plimzot-never-made";
  std::filesystem::remove(marker);
  std::string error;
  // Shell syntax is one plain argument to the program: a shell would run the touch.
  EXPECT_TRUE(spawnDetached({"echo", "$(touch " + marker.string() + ")"}, error)) << error;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_FALSE(spawnDetached({"plimzot-no-such-program"}, error));
  EXPECT_NE(error.find("plimzot-no-such-program"), std::string::npos);
  EXPECT_FALSE(spawnDetached({}, error));
}

}  // namespace
}  // namespace pz::test
