// Decodes streams written by .NET's own BinaryFormatter and compares them with the decoded
// form listed beside each file. The files live outside the repository; without them the
// tests skip.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "nrbf_json.h"

namespace pz::nrbf {
namespace {

using nlohmann::json;

// PZ_SHARED_DIR is not defined here, so the build must supply it as a string. Both fixtures check
// that this folder exists before they open anything in it.
const std::filesystem::path kSamples = std::filesystem::path(PZ_SHARED_DIR) / "nrbf-samples";

// Binary mode keeps line ends from being translated. A file that cannot be opened gives an empty
// vector, not an error, so a missing sample shows up later as a failed read.
std::vector<std::uint8_t> loadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Numbers compare by value across JSON's integer kinds; floats to a relative 1e-12, since
/// the listing prints each float widened to double in its shortest form.
bool sameNumber(const json& a, const json& b) {
  if (a.is_number_float() || b.is_number_float()) {
    // As doubles, 745.01 may differ from its partner by about 7.5e-10. Using <= lets two zeros
    // match, since both sides are then 0. A NaN on either side never matches.
    const double x = a.get<double>();
    const double y = b.get<double>();
    return std::abs(x - y) <= 1e-12 * std::max(std::abs(x), std::abs(y));
  }
  return a == b;  // nlohmann compares signed and unsigned integers by value
}

/// Path of the first difference between the two documents, or "" when they match.
std::string firstDifference(const json& actual, const json& expected, const std::string& path = "$") {
  // Numbers must be handled before the type check below: the same 5 may be held as a signed
  // integer in one document and an unsigned one in the other, and type() would call those
  // different.
  if (actual.is_number() && expected.is_number()) {
    return sameNumber(actual, expected) ? "" : path + ": " + actual.dump() + " vs " + expected.dump();
  }
  if (actual.type() != expected.type()) return path + ": " + actual.dump(-1).substr(0, 80) + " vs " + expected.dump();
  if (actual.is_array()) {
    // Equal lengths are settled first because the loop indexes both arrays with the same i.
    if (actual.size() != expected.size())
      return path + ": length " + std::to_string(actual.size()) + " vs " + std::to_string(expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      // The path grows with each level, so a mismatch deep inside reads like $.map[3].name. The
      // first difference found ends the search.
      std::string diff = firstDifference(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
      if (!diff.empty()) return diff;
    }
    return "";
  }
  if (actual.is_object()) {
    // With equal sizes, finding every expected key in actual proves the key sets are the same, so
    // there is no need to look for extra keys the other way round.
    if (actual.size() != expected.size()) return path + ": " + actual.dump(-1).substr(0, 200) + " has other keys";
    for (const auto& [key, value] : expected.items()) {
      if (!actual.contains(key)) return path + ": missing key " + key;
      std::string diff = firstDifference(actual.at(key), value, path + "." + key);
      if (!diff.empty()) return diff;
    }
    return "";
  }
  // Only strings, booleans and nulls get this far, both sides being of the same type.
  return actual == expected ? "" : path + ": " + actual.dump() + " vs " + expected.dump();
}

/// The document with every {"__ref__": id} id set to 0: the writer numbers objects afresh.
json withoutRefIds(json document) {
  // Works on its own copy with an explicit stack instead of recursion. The stored pointers stay
  // valid because ids are overwritten in place and nothing is inserted or removed.
  std::vector<json*> pending = {&document};
  while (!pending.empty()) {
    json* node = pending.back();
    pending.pop_back();
    // The contains check comes first because operator[] on a non-const object would add the key to
    // objects that lack it.
    if (node->is_object() && node->contains("__ref__")) (*node)["__ref__"] = 0;
    if (node->is_structured()) {
      for (json& child : *node) pending.push_back(&child);
    }
  }
  return document;
}

// The parameter is a sample's base name: the .dat file holds the stream and the .json file of the
// same name its expected decoding.
class NrbfSample : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so bytes_ and expected_ are never
    // used unfilled.
    if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
    bytes_ = loadBytes(kSamples / (GetParam() + ".dat"));
    std::ifstream listing(kSamples / (GetParam() + ".json"));
    // A missing or malformed listing makes parse throw, which googletest reports as a failure of
    // that test.
    expected_ = json::parse(listing);
  }

  std::vector<std::uint8_t> bytes_;
  json expected_;
};

// Reference ids are compared as they stand here, so the reader has to keep the ids found in the
// stream.
TEST_P(NrbfSample, DecodesAsListed) {
  const Result result = read(bytes_);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(firstDifference(test::toJson(result.graph()), expected_), "");
}

TEST_P(NrbfSample, RewritesToAnEqualGraph) {
  const Result original = read(bytes_);
  ASSERT_TRUE(original.ok()) << original.error();
  const WriteResult written = write(original.graph());
  ASSERT_TRUE(written.ok()) << written.error;
  const Result reread = read(written.bytes);
  ASSERT_TRUE(reread.ok()) << reread.error();
  // This comparison is the one that checks which node each reference leads to. The JSON check
  // below has its ids blanked and cannot tell one target from another.
  EXPECT_TRUE(reread.graph() == original.graph());
  EXPECT_EQ(firstDifference(withoutRefIds(test::toJson(reread.graph())), withoutRefIds(expected_)), "");
}

// Each name runs through both TEST_P bodies, so six samples make twelve tests. A new sample needs
// its .dat and .json files and its name here.
INSTANTIATE_TEST_SUITE_P(DotNetStreams, NrbfSample,
                         testing::Values("primitives", "primitive_arrays", "binary_arrays", "string_array",
                                         "empty_string", "game_data"));

class NrbfSampleDetail : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no sample folder at " << kSamples;
  }

  // EXPECT is used because ASSERT returns without a value and so only works in void functions.
  // After a failed read the caller gets an empty graph.
  static Graph readSample(const std::string& name) {
    Result result = read(loadBytes(kSamples / (name + ".dat")));
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? std::move(result).graph() : Graph();
  }
};

// JSON hides the exact primitive types; the members must come back with their .NET types.
TEST_F(NrbfSampleDetail, PrimitivesKeepTheirTypes) {
  const Graph graph = readSample("primitives");
  const Value root = graph.rootValue();
  EXPECT_EQ(root.member("bool_v")->asBool(), true);
  EXPECT_EQ(root.member("byte_v")->asByte(), 75);
  EXPECT_EQ(root.member("sbyte_v")->asSByte(), -39);
  EXPECT_EQ(root.member("short_v")->asInt16(), -30754);
  EXPECT_EQ(root.member("ushort_v")->asUInt16(), 61937);
  EXPECT_EQ(root.member("int_v")->asInt32(), -2019964829);
  EXPECT_EQ(root.member("uint_v")->asUInt32(), 4082738291u);
  EXPECT_EQ(root.member("long_v")->asInt64(), -9122372936854775843);
  EXPECT_EQ(root.member("ulong_v")->asUInt64(), 17446744973709521615u);
  // The literal is the exact value of the float nearest to 745.01, so plain equality is enough.
  EXPECT_EQ(root.member("float_v")->asSingle(), 745.010009765625f);
  EXPECT_EQ(root.member("double_v")->asDouble(), 829.0192);
  // Decimals are held as text, which keeps all 28 digits; a double would lose roughly the last
  // eleven.
  EXPECT_EQ(root.member("decimal_v")->asDecimal(), "4310865659943.575646355933126");
  const auto time = root.member("datetime_v")->asDateTime();
  ASSERT_TRUE(time);
  EXPECT_EQ(time->ticks, 1010101010);
  EXPECT_EQ(time->kind, 2);
  EXPECT_EQ(root.member("timespan_v")->asTimeSpan()->ticks, 324161010);
  EXPECT_FALSE(root.member("int_v")->asInt64());  // getters do not convert
  EXPECT_EQ(root.member("no_such_member"), nullptr);
}

// Objects met twice are one node; structs of one class share one layout.
TEST_F(NrbfSampleDetail, SharedObjectsAreOneNode) {
  const Graph graph = readSample("game_data");
  const Value root = graph.rootValue();
  const Array* items = root.member("entities")->member("_items")->asArray();
  const Array* tiles = root.member("map")->member("tiles")->asArray();
  ASSERT_TRUE(items && tiles);
  ASSERT_EQ(tiles->lengths, (std::vector<std::int32_t>{10, 10}));
  const Node* first = items->elements[0].node();
  ASSERT_NE(first, nullptr);
  // Nodes keep the object id they had in the stream.
  EXPECT_EQ(first->id, 31);
  int seenInTiles = 0;
  for (const Value& tile : tiles->elements) {
    // Compares node addresses, not contents: a second entity with equal fields would not count.
    // Exactly one tile must point to the very node that the entity list holds.
    if (tile.member("entity")->node() == first) ++seenInTiles;
  }
  EXPECT_EQ(seenInTiles, 1);
  // Elements 0 and 99 are the first and last of the 10 by 10 grid, so the layout is shared across
  // the whole array.
  EXPECT_EQ(tiles->elements[0].asClass()->layout, tiles->elements[99].asClass()->layout);
  // The second entity reuses the first one's metadata and its empty-string object.
  EXPECT_EQ(items->elements[1].asClass()->layout, first->asClass()->layout);
  EXPECT_EQ(items->elements[1].member("entityName")->node(), first->member("entityName")->node());
  // A class without a library gives a null pointer here, not an empty name.
  EXPECT_EQ(root.member("entities")->asClass()->libraryName(), nullptr);
}

TEST_F(NrbfSampleDetail, ArrayShapesAndBounds) {
  const Graph graph = readSample("binary_arrays");
  const Value root = graph.rootValue();
  const Array* rect = root.member("rect")->asArray();
  const Array* offset = root.member("rectOffset")->asArray();
  const Array* jagged = root.member("jagged")->asArray();
  const Array* single = root.member("singleOffset")->asArray();
  ASSERT_TRUE(rect && offset && jagged && single);
  EXPECT_EQ(rect->kind, ArrayKind::Rectangular);
  // There is one lower bound per dimension, so a two-dimensional array has two and a single one
  // has one.
  EXPECT_EQ(rect->lowerBounds, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(offset->lowerBounds, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(jagged->kind, ArrayKind::Jagged);
  EXPECT_EQ(jagged->elementType, TypeInfo::primitiveArray(PrimitiveType::Int32));
  EXPECT_EQ(single->kind, ArrayKind::Single);
  EXPECT_EQ(single->lowerBounds, (std::vector<std::int32_t>{1}));
  // Elements lie flat in row order: index 7 = 1 * 5 + 2, with five columns to a row.
  EXPECT_EQ(rect->elements[7].asInt32(), 12);  // row 1, column 2
}

}  // namespace
}  // namespace pz::nrbf
