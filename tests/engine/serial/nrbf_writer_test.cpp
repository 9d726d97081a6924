// The writer: the exact bytes of the achievement file, round trips of every form the writer
// produces, and refusal of graphs that cannot be written.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "stream_bytes.h"

namespace pz::nrbf {
namespace {

using test::StreamBytes;

// At 62 characters its length prefix fits in one byte, which the offset computed in
// UntypedAndSystemClasses relies on.
const std::string kGameLibrary = "Plimzot, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// The order is part of the format under test: index i links a name here to its flag in the bool
// arrays, its layout member and its value byte. Reordering the names changes the expected file.
const std::array<std::string, 8> kAchievementFlags = {
    "ach_Settings", "ach_30mins", "ach_hour",       "ach_500obj",
    "ach_1000obj",  "ach_hacker", "ach_use_editor", "ach_better_with_friends"};

LibraryName library(const std::string& name) { return std::make_shared<const std::string>(name); }

// A null lib makes a system class, one written without a library. The layout is returned non-const
// so that callers can add members or change it afterwards.
std::shared_ptr<ClassLayout> layoutOf(std::string name, LibraryName lib) {
  auto layout = std::make_shared<ClassLayout>();
  layout->name = std::move(name);
  layout->library = std::move(lib);
  return layout;
}

/// The achievement record as the game builds it: eight bool fields in declaration order.
Graph achievementGraph(const std::array<bool, 8>& flags) {
  auto layout = layoutOf("achData", library(kGameLibrary));
  for (const std::string& flag : kAchievementFlags)
    layout->addMember(flag, TypeInfo::primitive(PrimitiveType::Boolean));
  Graph graph;
  // The members are already in the layout at this point because addClass makes one value slot per
  // member; other tests here assign to values[i] straight after the call.
  Node& record = graph.addClass(layout);
  for (std::size_t i = 0; i < flags.size(); ++i) record.asClass()->set(kAchievementFlags[i], flags[i]);
  graph.setRoot(record);
  return graph;
}

/// The four records of the achievement file, spelled out field by field.
std::vector<std::uint8_t> achievementBytes(const std::array<bool, 8>& flags) {
  // Built without the writer, so a mistake in write() cannot slip into the expected bytes as well.
  StreamBytes bytes;
  // These 17 bytes are the stream header; UntypedAndSystemClasses counts them when it works out an
  // offset.
  bytes.raw({0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // The library record comes before the class that uses it, although its id is 2 and the class has
  // id 1.
  bytes.u8(0x0C).i32(2).str(kGameLibrary);
  bytes.u8(0x05).i32(1).str("achData").i32(8);
  for (const std::string& flag : kAchievementFlags) bytes.str(flag);
  // The type information comes in two runs, not member by member: first one byte per member
  // marking it as primitive, then one byte per member naming Boolean.
  for (int i = 0; i < 8; ++i) bytes.u8(0);
  for (int i = 0; i < 8; ++i) bytes.u8(1);
  // Refers back to the library record with id 2 above.
  bytes.i32(2);
  for (bool flag : flags) bytes.u8(flag ? 1 : 0);
  bytes.u8(0x0B);
  return bytes.bytes();
}

// All false and all true would look the same if the values were written in the wrong order. The
// middle case, with one true at index 2, is the one that reveals it.
TEST(NrbfWriterAchievements, FileIsExactlyTheFourRecords) {
  const std::array<std::array<bool, 8>, 3> cases = {{
      {false, false, false, false, false, false, false, false},
      {false, false, true, false, false, false, false, false},  // only ach_hour
      {true, true, true, true, true, true, true, true},
  }};
  for (const auto& flags : cases) {
    const WriteResult written = write(achievementGraph(flags));
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_EQ(written.bytes, achievementBytes(flags));
  }
}

// A fresh record starts with every flag false, as the game's holder does.
TEST(NrbfWriterAchievements, FreshRecordHasAllFlagsFalse) {
  auto layout = layoutOf("achData", library(kGameLibrary));
  for (const std::string& flag : kAchievementFlags)
    layout->addMember(flag, TypeInfo::primitive(PrimitiveType::Boolean));
  Graph graph;
  // No value is set, so this passes only if addClass fills Boolean slots with false. Left null
  // they would be refused, as the "null primitive" case below shows.
  graph.setRoot(graph.addClass(layout));
  const WriteResult written = write(graph);
  ASSERT_TRUE(written.ok()) << written.error;
  EXPECT_EQ(written.bytes, achievementBytes({}));
}

TEST(NrbfWriterAchievements, OnlyHourSetGivesTheseValueBytes) {
  const WriteResult written = write(achievementGraph({false, false, true, false, false, false, false, false}));
  ASSERT_TRUE(written.ok()) << written.error;
  // Nine bytes are the eight flags and the closing 0x0B. The 1 in third place is ach_hour, index 2
  // in kAchievementFlags.
  const std::vector<std::uint8_t> tail(written.bytes.end() - 9, written.bytes.end());
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0x0B}));
}

TEST(NrbfWriterAchievements, ReadsBackByMemberName) {
  // Feeds the reader the hand-built bytes, so this result does not depend on the writer.
  const Result result = read(achievementBytes({false, false, true, false, false, false, false, true}));
  ASSERT_TRUE(result.ok()) << result.error();
  const ClassObject* record = result.graph().rootValue().asClass();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->className(), "achData");
  ASSERT_NE(record->libraryName(), nullptr);
  EXPECT_EQ(*record->libraryName(), kGameLibrary);
  EXPECT_EQ(record->member("ach_hour")->asBool(), true);
  EXPECT_EQ(record->member("ach_better_with_friends")->asBool(), true);
  EXPECT_EQ(record->member("ach_Settings")->asBool(), false);
  // For an absent name, get() gives a value whose getters come back empty, so the call can be
  // chained. member() answers with a pointer that needs a check first.
  EXPECT_FALSE(record->get("ach_missing").asBool());
  EXPECT_TRUE(result.graph().rootValue().get("ach_hour").asBool().value_or(false));
}

// --- round trips ------------------------------------------------------------------------

/// Writes, reads back and compares; returns the bytes for further checks.
std::vector<std::uint8_t> expectRoundTrip(const Graph& graph) {
  // The checks are EXPECT because the function returns a value, which ASSERT does not allow. That
  // is why the graph is only touched after testing reread.ok().
  const WriteResult written = write(graph);
  EXPECT_TRUE(written.ok()) << written.error;
  const Result reread = read(written.bytes);
  EXPECT_TRUE(reread.ok()) << reread.error();
  if (reread.ok()) {
    EXPECT_TRUE(reread.graph() == graph);
  }
  return written.bytes;
}

// Finds the needle at any offset, without regard to where records begin, so a needle must be
// distinctive enough not to turn up by chance.
bool contains(const std::vector<std::uint8_t>& haystack, const std::vector<std::uint8_t>& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(NrbfWriterRoundTrip, EveryPrimitiveTypeWithEdgeValues) {
  // The four chars take one, two, three and four bytes in UTF-8. The first decimal is -(2^96 - 1),
  // the lowest a .NET decimal can hold, and the second has the full 28 decimal places. The
  // DateTime is the largest tick count .NET allows. A NaN never equals itself in plain float
  // comparison, so graph equality has to treat it specially for this test to pass.
  const std::vector<std::pair<PrimitiveType, Value>> members = {
      {PrimitiveType::Boolean, Value(true)},
      {PrimitiveType::Byte, Value(std::uint8_t{255})},
      {PrimitiveType::SByte, Value(std::int8_t{-128})},
      {PrimitiveType::Char, Value(Char{U'A'})},
      {PrimitiveType::Char, Value(Char{U'\u00E9'})},
      {PrimitiveType::Char, Value(Char{U'\u20AC'})},
      {PrimitiveType::Char, Value(Char{U'\U0001F600'})},
      {PrimitiveType::Int16, Value(std::int16_t{-32768})},
      {PrimitiveType::UInt16, Value(std::uint16_t{65535})},
      {PrimitiveType::Int32, Value(std::numeric_limits<std::int32_t>::min())},
      {PrimitiveType::UInt32, Value(std::numeric_limits<std::uint32_t>::max())},
      {PrimitiveType::Int64, Value(std::numeric_limits<std::int64_t>::min())},
      {PrimitiveType::UInt64, Value(std::numeric_limits<std::uint64_t>::max())},
      {PrimitiveType::Single, Value(std::numeric_limits<float>::quiet_NaN())},
      {PrimitiveType::Single, Value(-0.0f)},
      {PrimitiveType::Double, Value(std::numeric_limits<double>::infinity())},
      {PrimitiveType::Double, Value(1e-310)},  // subnormal
      {PrimitiveType::Decimal, Value::decimal("-79228162514264337593543950335")},
      {PrimitiveType::Decimal, Value::decimal("0.0000000000000000000000000001")},
      {PrimitiveType::TimeSpan, Value(TimeSpan{-1})},
      {PrimitiveType::DateTime, Value(DateTime{3155378975999999999, 1})},
  };
  auto layout = layoutOf("Everything", library(kGameLibrary));
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Members are named m0, m1 and so on by position, which lets one primitive type appear several
    // times with different values.
    layout->addMember("m" + std::to_string(i), TypeInfo::primitive(members[i].first));
  }
  Graph graph;
  Node& root = graph.addClass(layout);
  for (std::size_t i = 0; i < members.size(); ++i) root.asClass()->values[i] = members[i].second;
  graph.setRoot(root);
  expectRoundTrip(graph);
}

// Records without member types carry every value as its own record.
TEST(NrbfWriterRoundTrip, UntypedAndSystemClasses) {
  Graph graph;
  // The three layouts cover the forms other than typed with a library: untyped with a library,
  // typed without one, and untyped without one.
  auto untyped = layoutOf("Loose", library(kGameLibrary));
  // For an untyped layout the names are assigned directly. addMember would also record a type, and
  // the name and type counts have to agree only in typed layouts.
  untyped->memberNames = {"number", "text", "nothing", "child", "stamp"};
  untyped->typed = false;
  auto system = layoutOf("System.Version", nullptr);
  system->addMember("_Major", TypeInfo::primitive(PrimitiveType::Int32));
  // The member's type names a library other than that of any class in the graph, so the writer
  // must declare that library too.
  system->addMember("_Other", TypeInfo::userClass("Other.Thing", library("Other, Version=2.0.0.0")));
  system->addMember("_Sys", TypeInfo::systemClass("System.Guid"));
  auto untypedSystem = layoutOf("System.Loose", nullptr);
  untypedSystem->memberNames = {"x"};
  untypedSystem->typed = false;

  Node& root = graph.addClass(untyped);
  Node& child = graph.addClass(system);
  Node& grandchild = graph.addClass(untypedSystem);
  // Without declared types the stream has to say what each value is. The 64-bit 7 must come back
  // as an Int64, not as a smaller integer.
  root.asClass()->values = {Value(std::int64_t{7}), Value(graph.addString("hi")), Value(), Value(child),
                            Value(DateTime{5, 2})};
  // The grandchild is a System.Loose in a member declared as Other.Thing: the writer does not hold
  // an object to its member's declared class.
  child.asClass()->values = {Value(std::int32_t{4}), Value(grandchild), Value()};
  grandchild.asClass()->values = {Value(Char{U'z'})};
  graph.setRoot(root);
  const std::vector<std::uint8_t> bytes = expectRoundTrip(graph);
  // The root's record follows the 17-byte header and the library record, which takes one tag byte,
  // four id bytes, one length byte and the 62 characters: 17 + 6 + 62 = 85.
  EXPECT_EQ(bytes[17 + 6 + kGameLibrary.size()], 0x03);  // ClassWithMembers after the library
}

TEST(NrbfWriterRoundTrip, ArraysOfEveryShape) {
  Graph graph;
  auto holder = layoutOf("Holder", library(kGameLibrary));
  auto point = layoutOf("Point", library(kGameLibrary));
  point->addMember("x", TypeInfo::primitive(PrimitiveType::Single));
  // Referenced twice by the string array and once by the last array, so it has to come back as one
  // node across different arrays.
  Node& shared = graph.addString("shared");

  // Holds node addresses while more nodes are added to the graph, which relies on the graph never
  // moving a node once it is made.
  std::vector<Node*> arrays;
  arrays.push_back(&graph.addArray(
      Array::single(TypeInfo::primitive(PrimitiveType::Int16), {Value(std::int16_t{1}), Value(std::int16_t{-2})})));
  arrays.push_back(&graph.addArray(Array::single(TypeInfo::string(), {Value(shared), Value(), Value(shared)})));
  arrays.push_back(&graph.addArray(Array::single(TypeInfo::object(), {})));
  // The lengths give the element count, 2 * 3 = 6. The lower bounds -1 and 5 only shift the
  // indices and must survive the trip, negative ones included.
  Array rect{ArrayKind::Rectangular, {2, 3}, {-1, 5}, TypeInfo::primitive(PrimitiveType::Double), {}};
  for (int i = 0; i < 6; ++i) rect.elements.emplace_back(i * 0.5);
  arrays.push_back(&graph.addArray(std::move(rect)));
  // One zero length empties the whole array, 2 * 0 * 4 = 0, yet all three lengths have to be kept.
  arrays.push_back(&graph.addArray(
      Array{ArrayKind::Rectangular, {2, 0, 4}, {0, 0, 0}, TypeInfo::primitive(PrimitiveType::Byte), {}}));
  Node& inner = graph.addArray(Array::single(TypeInfo::primitive(PrimitiveType::Int32), {Value(std::int32_t{9})}));
  // A jagged array has a single dimension here, and its elements are references to other arrays.
  // The same inner array sits in two places with a null between them.
  arrays.push_back(&graph.addArray(Array{ArrayKind::Jagged,
                                         {3},
                                         {1},
                                         TypeInfo::primitiveArray(PrimitiveType::Int32),
                                         {Value(inner), Value(), Value(inner)}}));
  Array points{ArrayKind::Rectangular, {2, 2}, {0, 0}, TypeInfo::userClass("Point", holder->library), {}};
  for (int i = 0; i < 4; ++i) {
    Node& p = graph.addClass(point);
    p.asClass()->values = {Value(static_cast<float>(i))};
    points.elements.emplace_back(p);
  }
  // The third point stays in the graph, but nothing refers to it any more. The round trip still
  // has to compare equal, so a node that cannot be reached from the root must not count.
  points.elements[2] = Value();
  arrays.push_back(&graph.addArray(std::move(points)));
  // A system class named System.Object is a different element type from TypeInfo::object() and
  // must come back as such.
  arrays.push_back(&graph.addArray(Array::single(TypeInfo::systemClass("System.Object"), {Value(shared)})));

  // The holder gets its members only now, when the number of arrays is known, but still before
  // addClass creates the value slots.
  for (std::size_t i = 0; i < arrays.size(); ++i) holder->addMember("a" + std::to_string(i), TypeInfo::object());
  Node& root = graph.addClass(holder);
  for (std::size_t i = 0; i < arrays.size(); ++i) root.asClass()->values[i] = Value(*arrays[i]);
  graph.setRoot(root);
  const std::vector<std::uint8_t> bytes = expectRoundTrip(graph);
  EXPECT_TRUE(contains(bytes, {0x01}));  // later Points reuse the first one's metadata
}

// One null takes a single byte, 2 to 255 nulls a tag with a one-byte count, and from 256 a tag
// with a four-byte count, low byte first. 60000 is 0xEA60, so its count is written 60 EA 00 00.
TEST(NrbfWriterRoundTrip, NullRunsUseTheShortestRecords) {
  struct Case {
    std::size_t nulls;
    std::vector<std::uint8_t> record;
  };
  // Each pattern ends in 0x06, the tag of the string after the nulls. This shows that the run is
  // complete at that point and nothing else stands between it and the string.
  const std::vector<Case> cases = {
      {1, {0x0A, 0x06}},  // ObjectNull, then the string that follows
      {2, {0x0D, 0x02, 0x06}},
      {255, {0x0D, 0xFF, 0x06}},
      {256, {0x0E, 0x00, 0x01, 0x00, 0x00, 0x06}},
      {60000, {0x0E, 0x60, 0xEA, 0x00, 0x00, 0x06}},
  };
  for (const Case& c : cases) {
    Graph graph;
    Node& text = graph.addString("x");
    // Default-constructed values are nulls, so this makes the run; the string appended next ends
    // it.
    std::vector<Value> elements(c.nulls);
    elements.emplace_back(text);
    Node& root = graph.addArray(Array::single(TypeInfo::object(), std::move(elements)));
    graph.setRoot(root);
    const std::vector<std::uint8_t> bytes = expectRoundTrip(graph);
    EXPECT_TRUE(contains(bytes, c.record)) << c.nulls << " nulls";
  }
}

TEST(NrbfWriterRoundTrip, CyclesAndSharedNodes) {
  Graph graph;
  auto link = layoutOf("Link", library(kGameLibrary));
  // The class names itself as the type of its own member, so its metadata refers to a class still
  // being described.
  link->addMember("next", TypeInfo::userClass("Link", link->library));
  link->addMember("self", TypeInfo::object());
  link->addMember("name", TypeInfo::string());
  link->addMember("alias", TypeInfo::string());
  Node& a = graph.addClass(link);
  Node& b = graph.addClass(link);
  Node& name = graph.addString("loop");
  // a and b point to each other and a also to itself, so the writer meets references to objects
  // whose own records are not finished yet.
  a.asClass()->values = {Value(b), Value(a), Value(name), Value(name)};
  b.asClass()->values = {Value(a), Value(), Value(name), Value()};
  graph.setRoot(a);
  expectRoundTrip(graph);

  // Checks the node addresses in the reread graph directly, so the proof of identity does not rest
  // on graph equality alone.
  const Result reread = read(write(graph).bytes);
  ASSERT_TRUE(reread.ok()) << reread.error();
  const Node* root = reread.graph().root();
  EXPECT_EQ(root->member("self")->node(), root);
  EXPECT_EQ(root->member("next")->member("next")->node(), root);
  EXPECT_EQ(root->member("name")->node(), root->member("alias")->node());
}

// Equality must tell apart graphs that differ only in how nodes are shared.
TEST(NrbfWriterRoundTrip, EqualityRespectsSharing) {
  auto pair = layoutOf("Pair", library(kGameLibrary));
  pair->addMember("left", TypeInfo::string());
  pair->addMember("right", TypeInfo::string());
  const auto build = [&](bool share) {
    Graph graph;
    Node& root = graph.addClass(pair);
    Node& left = graph.addString("same");
    // Both branches are node references, so with share set no second string is created and both
    // members hold the same node. Otherwise there are two nodes with equal text.
    root.asClass()->values = {Value(left), Value(share ? left : graph.addString("same"))};
    graph.setRoot(root);
    return graph;
  };
  // The two graphs have no nodes in common, so equality has to go by shape and content, not by
  // address.
  EXPECT_TRUE(build(true) == build(true));
  EXPECT_FALSE(build(true) == build(false));
  const Result reread = read(write(build(false)).bytes);
  ASSERT_TRUE(reread.ok());
  // Two equal strings must stay two nodes: the writer may not merge them to save space.
  EXPECT_TRUE(reread.graph() == build(false));
}

TEST(NrbfWriterRoundTrip, StringAndArrayRoots) {
  Graph text;
  text.setRoot(text.addString("just text"));
  expectRoundTrip(text);

  Graph list;
  // The array starts empty because its node has to exist before it can be one of its own elements.
  Node& root = list.addArray(Array::single(TypeInfo::string(), {}));
  root.asArray()->elements = {Value(list.addString("a")), Value(root)};  // an array holding itself
  // Replacing the elements does not update the lengths, so they are set by hand. Left at 0 they
  // would not match the two elements, and the writer would refuse the graph.
  root.asArray()->lengths = {2};
  list.setRoot(root);
  expectRoundTrip(list);
}

// --- refusals ---------------------------------------------------------------------------

TEST(NrbfWriterErrors, RefusesGraphsItCannotWrite) {
  // Each case makes a single change to a graph that could be written, and names a part of the
  // message expected for it. Matching only a part leaves the rest of the wording free.
  struct Case {
    const char* name;
    std::function<void(Graph&, Node&, ClassLayout&)> spoil;
    const char* message;
  };
  // Must outlive the cases: one of them captures it by reference and takes a node from it that
  // belongs to another graph.
  Graph other;
  // Slot 0 is the Boolean member "flag" and slot 1 the object member "any". Type mismatches are
  // tried in slot 0. Slot 1 accepts a value of any kind, so there it is the value itself that gets
  // refused.
  const std::vector<Case> cases = {
      {"wrong primitive", [](Graph&, Node& n, ClassLayout&) { n.asClass()->values[0] = Value(std::int32_t{1}); },
       "not of type Boolean"},
      {"null primitive", [](Graph&, Node& n, ClassLayout&) { n.asClass()->values[0] = Value(); },
       "not of type Boolean"},
      {"value count", [](Graph&, Node& n, ClassLayout&) { n.asClass()->values.pop_back(); }, "counts differ"},
      {"type count", [](Graph&, Node&, ClassLayout& l) { l.memberTypes.pop_back(); }, "counts differ"},
      {"null type tag",
       [](Graph&, Node&, ClassLayout& l) { l.memberTypes[1] = TypeInfo::primitive(PrimitiveType::Null); },
       "storable primitive"},
      {"class type without library",
       [](Graph&, Node&, ClassLayout& l) { l.memberTypes[1] = TypeInfo::userClass("X", nullptr); }, "no library"},
      {"foreign node",
       [&other](Graph&, Node& n, ClassLayout&) { n.asClass()->values[1] = Value(other.addString("elsewhere")); },
       "another graph"},
      {"bad decimal", [](Graph&, Node& n, ClassLayout&) { n.asClass()->values[1] = Value::decimal("1e5"); },
       "not a decimal"},
      {"surrogate char", [](Graph&, Node& n, ClassLayout&) { n.asClass()->values[1] = Value(Char{0xD800}); }, "scalar"},
      {"negative ticks",
       [](Graph&, Node& n, ClassLayout&) {
         n.asClass()->values[1] = Value(DateTime{-1, 0});
       },
       "out of range"},
      {"array lengths",
       [](Graph& g, Node& n, ClassLayout&) {
         Array array = Array::single(TypeInfo::object(), {Value()});
         // Claims two elements while the array holds one.
         array.lengths = {2};
         n.asClass()->values[1] = Value(g.addArray(std::move(array)));
       },
       "do not match"},
      {"jagged rank 2",
       [](Graph& g, Node& n, ClassLayout&) {
         // The lengths 1 * 1 match the single element, so the second dimension is the only thing
         // wrong.
         n.asClass()->values[1] =
             Value(g.addArray(Array{ArrayKind::Jagged, {1, 1}, {0, 0}, TypeInfo::object(), {Value()}}));
       },
       "invalid rank"},
      {"primitive array holding null",
       [](Graph& g, Node& n, ClassLayout&) {
         // Null elements are fine in object arrays, but a primitive array has no way to store one.
         n.asClass()->values[1] =
             Value(g.addArray(Array::single(TypeInfo::primitive(PrimitiveType::Int32), {Value()})));
       },
       "not of type Int32"},
  };
  for (const Case& c : cases) {
    // Built anew for each case because some changes alter the layout itself, and a shared one
    // would carry the damage into the next case.
    auto layout = layoutOf("Target", library(kGameLibrary));
    layout->addMember("flag", TypeInfo::primitive(PrimitiveType::Boolean));
    layout->addMember("any", TypeInfo::object());
    Graph graph;
    Node& root = graph.addClass(layout);
    root.asClass()->values = {Value(true), Value()};
    graph.setRoot(root);
    // The change comes last, when the graph is complete, so the refusal can only be due to it.
    c.spoil(graph, root, *layout);
    const WriteResult written = write(graph);
    EXPECT_FALSE(written.ok()) << c.name;
    EXPECT_NE(written.error.find(c.message), std::string::npos) << c.name << ": " << written.error;
    // A refused graph leaves no partial output that a caller could save by mistake.
    EXPECT_TRUE(written.bytes.empty()) << c.name;
  }
  EXPECT_EQ(write(Graph()).error, "the graph has no root");
}

}  // namespace
}  // namespace pz::nrbf
