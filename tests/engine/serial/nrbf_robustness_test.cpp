// The reader against damaged and hostile input: every truncation, random byte changes,
// huge declared sizes, deep nesting and long chains. Whatever it is given, it answers with
// a graph or a message; a graph it accepts must survive a write and re-read unchanged.

#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "nrbf_json.h"
#include "stream_bytes.h"

#if defined(__SANITIZE_ADDRESS__)
#define PZ_NRBF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PZ_NRBF_ASAN 1
#endif
#endif

namespace pz::nrbf {
namespace {

using test::StreamBytes;

const std::filesystem::path kSamples = std::filesystem::path(PZ_SHARED_DIR) / "nrbf-samples";

std::vector<std::uint8_t> loadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// A graph touching most record forms, built in code so these tests run without samples.
std::vector<std::uint8_t> richStream() {
  Graph graph;
  auto lib = std::make_shared<const std::string>("Game, Version=1.0.0.0");
  auto item = std::make_shared<ClassLayout>();
  item->name = "Item";
  item->library = lib;
  item->addMember("id", TypeInfo::primitive(PrimitiveType::Int32));
  item->addMember("name", TypeInfo::string());
  item->addMember("price", TypeInfo::primitive(PrimitiveType::Decimal));
  item->addMember("when", TypeInfo::primitive(PrimitiveType::DateTime));
  item->addMember("next", TypeInfo::userClass("Item", lib));
  auto loose = std::make_shared<ClassLayout>();
  loose->name = "System.Loose";
  loose->memberNames = {"c", "items", "grid"};
  loose->typed = false;

  Node& first = graph.addClass(item);
  Node& second = graph.addClass(item);
  Node& name = graph.addString("sword");
  first.asClass()->values = {Value(std::int32_t{1}), Value(name), Value::decimal("9.99"), Value(DateTime{77, 1}),
                             Value(second)};
  second.asClass()->values = {Value(std::int32_t{2}), Value(name), Value::decimal("-1"), Value(DateTime{}),
                              Value(first)};
  std::vector<Value> items(40);
  items[3] = Value(first);
  items[39] = Value(second);
  Node& list = graph.addArray(Array::single(TypeInfo::userClass("Item", lib), std::move(items)));
  Array grid{ArrayKind::Rectangular, {2, 2}, {1, 0}, TypeInfo::primitive(PrimitiveType::Single), {}};
  for (int i = 0; i < 4; ++i) grid.elements.emplace_back(static_cast<float>(i) * 1.5f);
  Node& gridNode = graph.addArray(std::move(grid));
  Node& root = graph.addClass(loose);
  root.asClass()->values = {Value(Char{U'\u00DF'}), Value(list), Value(gridNode)};
  graph.setRoot(root);
  return write(graph).bytes;
}

/// Streams to damage: the rich one and, when present, the samples that end at MessageEnd
/// plus rewritten forms of all of them.
std::vector<std::vector<std::uint8_t>> baseStreams() {
  std::vector<std::vector<std::uint8_t>> streams = {richStream()};
  if (!std::filesystem::is_directory(kSamples)) return streams;
  for (const char* name : {"string_array", "game_data"})
    streams.push_back(loadBytes(kSamples / (std::string(name) + ".dat")));
  for (const char* name : {"primitives", "primitive_arrays", "binary_arrays", "empty_string"}) {
    const Result sample = read(loadBytes(kSamples / (std::string(name) + ".dat")));
    if (sample.ok()) streams.push_back(write(sample.graph()).bytes);
  }
  return streams;
}

/// Anything the reader accepts must come back equal after a write and re-read.
void expectStableRoundTrip(const Graph& graph, std::size_t inputSize) {
  const WriteResult written = write(graph);
  ASSERT_TRUE(written.ok()) << written.error;
  (void)inputSize;
  const Result reread = read(written.bytes);
  ASSERT_TRUE(reread.ok()) << reread.error();
  EXPECT_TRUE(reread.graph() == graph);
}

// The fuzzer's seeds must stay valid streams, or fuzzing starts from nothing.
TEST(NrbfRobustness, FuzzSeedsAreValidStreams) {
  const std::filesystem::path seeds = std::filesystem::path(PZ_SOURCE_DIR) / "fuzz" / "nrbf" / "seeds";
  if (!std::filesystem::is_directory(seeds)) GTEST_SKIP() << "no seed folder at " << seeds;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    const std::vector<std::uint8_t> bytes = loadBytes(entry.path());
    const Result result = read(bytes);
    EXPECT_TRUE(result.ok()) << entry.path() << ": " << result.error();
    if (result.ok()) expectStableRoundTrip(result.graph(), bytes.size());
    ++count;
  }
  EXPECT_GT(count, 0);
}

TEST(NrbfRobustness, EveryTruncationFails) {
  for (const auto& stream : baseStreams()) {
    ASSERT_TRUE(read(stream).ok());
    for (std::size_t length = 0; length < stream.size(); ++length) {
      const std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
      const Result result = read(cut);
      EXPECT_FALSE(result.ok()) << "cut at " << length << " of " << stream.size();
      EXPECT_FALSE(result.error().empty());
    }
  }
}

TEST(NrbfRobustness, RandomByteChangesNeverBreakTheReader) {
  std::mt19937 random(20240611);
  int accepted = 0;
  for (const auto& stream : baseStreams()) {
    for (int round = 0; round < 1500; ++round) {
      std::vector<std::uint8_t> damaged = stream;
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < changes; ++i) {
        damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
      }
      const Result result = read(damaged);
      if (result.ok()) {
        ++accepted;
        expectStableRoundTrip(result.graph(), damaged.size());
      } else {
        EXPECT_FALSE(result.error().empty());
      }
    }
  }
  EXPECT_GT(accepted, 0);  // some changes only alter values; those must still round-trip
}

TEST(NrbfRobustness, ForeignAndDegenerateInput) {
  std::vector<std::vector<std::uint8_t>> inputs = {
      {}, {0x00}, std::vector<std::uint8_t>(4096, 0x00), std::vector<std::uint8_t>(4096, 0xFF)};
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::vector<std::uint8_t> noise(1 + random() % 300);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    noise[0] = 0x00;  // past the first check, into the header and records
    inputs.push_back(std::move(noise));
  }
  for (const auto& input : inputs) {
    const Result result = read(input);
    if (result.ok()) expectStableRoundTrip(result.graph(), input.size());
  }
}

// A million nested inline structs: refused by the depth limit, without using the call stack.
TEST(NrbfRobustness, DeepNestingIsRefused) {
  StreamBytes s;
  s.header().library(2, "Lib");
  s.u8(5).i32(1).str("Box").i32(1).str("inner").u8(2).i32(2);
  for (int i = 2; i < 1'000'000; ++i) s.u8(1).i32(-i).i32(1);
  s.u8(10).end();
  const Result result = read(s);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error().find("nested more than"), std::string::npos) << result.error();
}

// A long chain written flat (as .NET writes linked lists) is fine: equality, writing and
// JSON conversion all walk it without recursion.
TEST(NrbfRobustness, LongReferenceChainsAndCycles) {
  constexpr int kLength = 200'000;
  StreamBytes s;
  s.header().library(2, "Lib");
  s.u8(5).i32(1).str("Link").i32(1).str("next").u8(2).i32(2).ref(2);
  for (int i = 2; i <= kLength; ++i) s.u8(1).i32(i).i32(1).ref(i == kLength ? 1 : i + 1);  // closes the loop
  s.end();
  const Result result = read(s);
  ASSERT_TRUE(result.ok()) << result.error();
  const Node* root = result.graph().root();
  const Node* walker = root;
  for (int i = 0; i < kLength; ++i) walker = walker->member("next")->node();
  EXPECT_EQ(walker, root);
  expectStableRoundTrip(result.graph(), s.bytes().size());
  const nlohmann::json json = test::toJson(result.graph());
  EXPECT_EQ(json["__class__"], "Link");
}

TEST(NrbfRobustness, SelfReferencingArrayAndObject) {
  StreamBytes s;
  s.header();
  s.u8(16).i32(1).i32(3).ref(1).ref(2).ref(1);
  s.u8(2).i32(2).str("System.Self").i32(1).str("me").ref(2);
  s.end();
  const Result result = read(s);
  ASSERT_TRUE(result.ok()) << result.error();
  const Array* array = result.graph().rootValue().asArray();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->elements[0].node(), result.graph().root());
  EXPECT_EQ(array->elements[1].member("me")->node(), array->elements[1].node());
  expectStableRoundTrip(result.graph(), s.bytes().size());
  const nlohmann::json json = test::toJson(result.graph());
  EXPECT_EQ(json[0], (nlohmann::json{{"__ref__", 1}}));
  EXPECT_EQ(json[1]["me"], (nlohmann::json{{"__ref__", 2}}));
}

#ifndef PZ_NRBF_ASAN
/// Heap bytes in use while the graph lives, less those in use before reading.
std::size_t retainedBytes(const std::vector<std::uint8_t>& input) {
  const std::size_t before = mallinfo2().uordblks;
  const Result result = read(input);
  EXPECT_TRUE(result.ok()) << result.error();
  const std::size_t after = mallinfo2().uordblks;
  return after > before ? after - before : 0;
}

// Cheap records that expand the most: null runs in object arrays (one big run filling the
// whole slot budget, and many small arrays), tiny strings, references and empty objects of a
// reused class. The graph stays within a fixed multiple of the input.
TEST(NrbfRobustness, MemoryStaysProportionalToInput) {
  constexpr int kCount = 60'000;
  std::vector<StreamBytes> inputs(5);
  const std::string padding(100'000, 'p');
  constexpr int kLongest = 0x7FFFFFFF;
  inputs[0].header().u8(16).i32(1).i32(2).string(2, padding).u8(16).i32(3).i32(kLongest).u8(14).i32(kLongest);
  inputs[1].header().u8(16).i32(1).i32(kCount);
  for (int i = 2; i < kCount + 2; ++i) inputs[1].u8(16).i32(i).i32(4).u8(13).u8(4);
  inputs[2].header().u8(16).i32(1).i32(kCount);
  for (int i = 2; i < kCount + 2; ++i) inputs[2].string(i, "");
  inputs[3].header().u8(16).i32(1).i32(kCount);
  for (int i = 0; i < kCount; ++i) inputs[3].ref(1);
  inputs[4].header().u8(16).i32(1).i32(kCount).u8(2).i32(2).str("E").i32(0);
  for (int i = 3; i < kCount + 2; ++i) inputs[4].u8(1).i32(i).i32(2);

  for (StreamBytes& input : inputs) {
    const std::vector<std::uint8_t>& bytes = input.end().bytes();
    EXPECT_LT(retainedBytes(bytes), 128 * bytes.size() + (std::size_t{2} << 20)) << bytes.size() << " input bytes";
  }
}

// What follows MessageEnd is not the stream's: a short stream padded to 64 MB costs what the
// short stream does, however much its array claims.
TEST(NrbfRobustness, PaddingAfterTheStreamCostsNothing) {
  StreamBytes s;
  s.header().u8(16).i32(1).i32(0x0FFFFFFF).u8(14).i32(0x0FFFFFFF).end();
  std::vector<std::uint8_t> bytes = s.bytes();
  const std::size_t streamSize = bytes.size();
  bytes.resize(std::size_t{64} << 20, 0);
  EXPECT_LT(retainedBytes(bytes), std::size_t{64} << 10) << "a " << streamSize << "-byte stream and padding";
}
#endif

}  // namespace
}  // namespace pz::nrbf
