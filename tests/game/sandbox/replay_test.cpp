// Exact replays: a sandbox run recorded with --record and replayed with --script ends with the
// same world hash, through spawning, throwing, welding, firing and an explosion.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>
#include <fstream>
#include <sstream>

#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_hash.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

// Catalogue: 0 Doll, 4 Pistol, 7 Grenade, 14 crate. The ground's top is at y = -4.
constexpr const char* kBusyRun = R"(
10 mouse world -3 -3
10 mouse down right
11 mouse up right
20 click Canvas/buttonRight
21 click Canvas/buttonRight
22 click Canvas/buttonRight
23 click Canvas/buttonRight
30 mouse world 2 -3
30 mouse down right
31 mouse up right
40 click Canvas/buttonRight
41 click Canvas/buttonRight
42 click Canvas/buttonRight
50 mouse world 5 -3
50 mouse down right
51 mouse up right
60 click Canvas/buttonRight
62 click Canvas/buttonRight
64 click Canvas/buttonRight
66 click Canvas/buttonRight
68 click Canvas/buttonRight
70 click Canvas/buttonRight
72 click Canvas/buttonRight
80 mouse world -6 -3
80 mouse down right
81 mouse up right
84 mouse world -6 0
84 mouse down right
85 mouse up right
130 mouse world -6 -3.6
131 key down R
132 key up R
140 mouse world -6 -2.8
141 key down R
142 key up R
150 mouse world -6 -3.6
151 mouse down left
152 mouse world -5 -2
154 mouse world -3 1
156 mouse up left
170 mouse world 1.9 -3.75
171 key down E
172 key up E
180 mouse world 5 -3.8
181 key down E
182 key up E
)";
constexpr long long kLastFrame = 420;

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int countOf(Scene& scene, auto predicate) {
  int n = 0;
  for (auto& o : scene.objects()) n += predicate(*o) ? 1 : 0;
  return n;
}

std::uint64_t hashAfter(SandboxWorld& s) {
  s.runTo(kLastFrame);
  return PhysicsWorld::of(s.engine()).worldHash();
}

TEST(Replay, ARecordedBusyRunReplaysToTheSameWorldHash) {
  const auto file = std::filesystem::temp_directory_path() / ("plimzot-replay-" + std::to_string(::getpid()) + ".txt");
  std::uint64_t recorded = 0;
  {
    SandboxWorld s(kBusyRun, DeviceType::Desktop, file);
    recorded = hashAfter(s);
    // The run did what it claims: a weld holds the two crates, the grenade went off.
    EXPECT_EQ(countOf(s.scene(), [](GameObject& o) { return o.getComponent<FixedJoint2D>() != nullptr; }), 1);
    EXPECT_TRUE(s.engine().log().contains("[info] boom"));
    EXPECT_TRUE(s.engine().log().contains("(item name) Pistol"));
    s.engine().shutdown();
    EXPECT_TRUE(s.engine().log().contains("[info] world hash: " + worldHashText(recorded)));
  }
  const std::string recording = readText(file);
  std::filesystem::remove(file);
  ASSERT_NE(recording.find("# seed: 1\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(std::to_string(kLastFrame) + " quit"), std::string::npos);

  SandboxWorld replay(recording);
  EXPECT_EQ(hashAfter(replay), recorded);

  // The hash sees the difference one input line makes: the throw's release moves a frame.
  const std::string moved = std::regex_replace(recording, std::regex("\n156 mouse up left"), "\n157 mouse up left");
  ASSERT_NE(moved, recording);
  SandboxWorld other(moved);
  EXPECT_NE(hashAfter(other), recorded);
}

}  // namespace
}  // namespace pz::test
