// The reader on hand-made streams: the record forms .NET writes that the sample files do not
// show, and malformed streams it must refuse with a message naming the fault.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serial/nrbf_reader.h"
#include "stream_bytes.h"

namespace pz::nrbf {
namespace {

using test::StreamBytes;

// Two separate numberings, used at different places in a stream: these say what kind of type a
// member has, the ones on the next line which primitive it is. The same byte can occur in both, so
// 1 is a string in the first and a Boolean in the second.
constexpr std::uint8_t kPrimitive = 0, kString = 1, kObject = 2, kSystemClass = 3, kClass = 4;
constexpr std::uint8_t kBoolean = 1, kChar = 3, kInt32 = 8;

// Uses EXPECT because a fatal ASSERT needs a function returning void. A failed read is reported
// with its message and gives an empty graph.
Graph readOk(const std::vector<std::uint8_t>& bytes) {
  Result result = read(bytes);
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? std::move(result).graph() : Graph();
}

// ClassWithMembers and SystemClassWithMembers carry no member types: each value is a record.
TEST(NrbfReaderRecords, ClassesWithoutMemberTypes) {
  StreamBytes s;
  s.header().library(2, "Lib");
  // Record 3 holds the object id, the class name, the member count and names, and last the library
  // id, here 2. The values follow in the order of the names: n, t, c, z.
  s.u8(3).i32(1).str("Untyped").i32(4).str("n").str("t").str("c").str("z").i32(2);
  s.u8(8).u8(kInt32).i32(-5);                          // MemberPrimitiveTyped
  s.string(3, "text");                                 // inline string
  s.u8(2).i32(4).str("System.Thing").i32(1).str("v");  // nested SystemClassWithMembers
  s.u8(8).u8(kChar).raw({0xE2, 0x82, 0xAC});           // '€' as UTF-8
  s.u8(10);                                            // ObjectNull
  s.end();
  const Graph graph = readOk(s);
  const Value root = graph.rootValue();
  ASSERT_TRUE(root.asClass());
  EXPECT_FALSE(root.asClass()->layout->typed);
  EXPECT_EQ(root.member("n")->asInt32(), -5);
  EXPECT_EQ(root.member("t")->asString(), "text");
  // A system class record carries no library id, so the nested object has no library although the
  // object around it does.
  EXPECT_EQ(root.member("c")->asClass()->libraryName(), nullptr);
  EXPECT_EQ(root.member("c")->member("v")->asChar()->codePoint, U'\u20AC');
  EXPECT_TRUE(root.member("z")->isNull());
}

// A library record may come between a member's place and the object record that fills it,
// and member types may name classes of other libraries.
TEST(NrbfReaderRecords, LibraryInsideMemberValuesAndTypedSystemClass) {
  StreamBytes s;
  s.header();
  s.u8(4).i32(1).str("System.Holder").i32(2).str("a").str("b");  // SystemClassWithMembersAndTypes
  // The kinds of all members come first, then the extra details of those that need them. A system
  // class needs its name; an object needs nothing, so b adds no more bytes.
  s.u8(kSystemClass).u8(kObject).str("System.Guid");
  s.library(5, "Other");
  // Object 2 has one Boolean member and belongs to library 5. Its type is known from the record,
  // so the value is the bare byte 1 without a record of its own.
  s.u8(5).i32(2).str("Other.Item").i32(1).str("ok").u8(kPrimitive).u8(kBoolean).i32(5).u8(1);
  // A reference to object 2 fills b, which is why both members must give the same node below.
  s.u8(9).i32(2);
  s.end();
  const Graph graph = readOk(s);
  const Value root = graph.rootValue();
  // The declared type is kept as written even though an Other.Item fills the member: the reader
  // does not hold the value against it.
  EXPECT_EQ(root.asClass()->layout->memberTypes[0], TypeInfo::systemClass("System.Guid"));
  EXPECT_EQ(root.member("a")->member("ok")->asBool(), true);
  EXPECT_EQ(root.member("a")->node(), root.member("b")->node());
  EXPECT_EQ(*root.member("a")->asClass()->libraryName(), "Other");
}

// Forward references resolve at the end; an object may refer to itself.
TEST(NrbfReaderRecords, ForwardAndSelfReferences) {
  StreamBytes s;
  s.header().library(2, "Lib");
  // After the two kinds comes the detail of the class member, the name "Node" and library 2; the
  // string needs none. The second 2 is the library of the object itself.
  s.u8(5).i32(1).str("Node").i32(2).str("self").str("later").u8(kClass).u8(kString).str("Node").i32(2).i32(2);
  // The first reference points at the object still being read, the second at one that has not come
  // yet.
  s.ref(1).ref(7);
  s.string(7, "defined after use");
  s.end();
  const Graph graph = readOk(s);
  const Node* root = graph.root();
  EXPECT_EQ(root->member("self")->node(), root);
  EXPECT_EQ(root->member("later")->asString(), "defined after use");
}

TEST(NrbfReaderRecords, ObjectArraysWithNullRuns) {
  StreamBytes s;
  s.header();
  // The records must add up to the length: 290 nulls fill places 0 to 289, 8 more fill 290 to 297,
  // then the boxed int takes 298 and the string 299.
  s.u8(16).i32(1).i32(300);    // ArraySingleObject of 300
  s.u8(14).i32(290);           // ObjectNullMultiple
  // Holds its count in a single byte, where the record before it uses four.
  s.u8(13).u8(8);              // ObjectNullMultiple256
  s.u8(8).u8(kInt32).i32(42);  // a boxed int
  s.string(2, "last");
  s.end();
  const Graph graph = readOk(s);
  const Array* array = graph.rootValue().asArray();
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->elements.size(), 300u);
  EXPECT_TRUE(array->elements[297].isNull());
  EXPECT_EQ(array->elements[298].asInt32(), 42);
  EXPECT_EQ(array->elements[299].asString(), "last");
}

// A run of nulls costs its record whatever its length, so the longest array .NET allows takes a
// few bytes of memory; what caps a stream is the values its records really hold.
TEST(NrbfReaderRecords, NullRunsCostTheirRecordAndValuesAreCapped) {
  StreamBytes sparse;
  // 0x7FFFFFFF is the largest signed 32-bit number; a single null record covers the whole array.
  sparse.header().u8(16).i32(1).i32(0x7FFFFFFF).u8(14).i32(0x7FFFFFFF).end();
  const Result read1 = read(sparse);
  ASSERT_TRUE(read1.ok()) << read1.error();
  const Array* array = read1.graph().rootValue().asArray();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->elements.size(), 0x7FFFFFFFu);
  EXPECT_TRUE(array->elements[123'456'789].isNull());
  EXPECT_EQ(array->elements.storedCount(), 0u);

  StreamBytes many;
  // A primitive array gives its element type once and then the bare values, so 200 ints need no
  // records of their own and still count against the limit.
  many.header().u8(15).i32(1).i32(200).u8(kInt32);
  for (int i = 0; i < 200; ++i) many.i32(i);
  many.end();
  ReadLimits small;
  small.maxSlots = 100;
  const Result refused = read(many, small);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("holds more than 100 values"), std::string::npos) << refused.error();
  // The same bytes pass under the default limits, so the refusal above comes from maxSlots and not
  // from a fault in the stream.
  EXPECT_TRUE(read(many).ok());
}

// Writing into a run of nulls gives that one element a slot and leaves the nulls on both sides,
// and the stored values after the run, where they were.
TEST(NrbfElements, AnElementSetInsideANullRunSplitsTheRun) {
  // The first, a middle and the last place of the run of five. At either end one side of the split
  // is empty, which is where an off-by-one would show.
  for (std::size_t at : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
    SCOPED_TRACE(at);
    Elements e;
    e.push_back(Value(std::int32_t{-1}));
    e.appendNulls(5);
    e.push_back(Value(std::int32_t{99}));
    // The stored -1 sits at index 0, so the run starts at index 1. With at = 2 the 7 goes to index
    // 3, leaving two nulls before it and two after.
    e[1 + at] = Value(std::int32_t{7});
    const Elements& read = e;  // reading through the const side gives no slots
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[0].asInt32(), -1);
    for (std::size_t i = 1; i < 6; ++i)
      if (i == 1 + at) EXPECT_EQ(read[i].asInt32(), 7);
      else EXPECT_TRUE(read[i].isNull()) << i;
    EXPECT_EQ(read[6].asInt32(), 99);
    // The stored values are -1, 7 and 99; the four remaining nulls take no slots.
    EXPECT_EQ(read.storedCount(), 3u);
  }
}

TEST(NrbfReaderRecords, StopsAtMessageEndAndIgnoresTheRest) {
  StreamBytes s;
  // The bytes after the end record form no valid record, so reading on would turn this into an
  // error.
  s.header().string(1, "root").end().raw({0xDE, 0xAD, 0xBE, 0xEF, 0x07});
  EXPECT_EQ(readOk(s).rootValue().asString(), "root");
}

// Inline structs can nest; up to the depth limit that is fine.
TEST(NrbfReaderRecords, NestedStructsUpToTheDepthLimit) {
  // Builds a chain of exactly depth objects. The first defines the class Box under id 1; each
  // later record has a new id and names object 1 as the source of its layout, so it needs no
  // member list. Every object is the value of the one before it, and the null at the end fills the
  // innermost.
  const auto nested = [](int depth) {
    StreamBytes s;
    s.header().library(2, "Lib");
    s.u8(5).i32(1).str("Box").i32(1).str("inner").u8(kObject).i32(2);
    // Starts at 2 because the outermost Box is already level 1. The negative ids keep the inner
    // objects apart from the positive id of the first.
    for (int i = 2; i <= depth; ++i) s.u8(1).i32(-i).i32(1);  // ClassWithId, inline
    s.u8(10).end();
    return s.bytes();
  };
  ReadLimits limits;
  limits.maxDepth = 50;
  EXPECT_TRUE(read(nested(50), limits).ok());
  // One level more than the limit, so together with the check above this pins the exact boundary.
  const Result tooDeep = read(nested(51), limits);
  EXPECT_FALSE(tooDeep.ok());
  EXPECT_NE(tooDeep.error().find("nested more than 50 deep"), std::string::npos) << tooDeep.error();
}

// --- malformed streams ------------------------------------------------------------------

struct Malformed {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // Part of the expected error. It is searched for inside the message, so the byte offset in front
  // need not be spelled out here.
  const char* message;
};

// Each row breaks one rule in a stream that is otherwise well formed up to that point. Several
// leave out the end record, because the reader must have given up before it would get there.
std::vector<Malformed> malformedStreams() {
  const auto withRoot = [](auto&& body) {
    StreamBytes s;
    s.header();
    body(s);
    return s.bytes();
  };
  // The wrong version row writes the header by hand, since its version numbers, 2 and 0, are the
  // fault. In the long null run 4 nulls meet 3 places. The decimal 79228162514264337593543950336
  // is 2^96, one past the largest whole number that 96 bits hold.
  return {
      {"empty", {}, "empty input"},
      {"foreign bytes", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "not an NRBF stream"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not an NRBF stream"},
      {"header only", StreamBytes().header(), "stream ends"},
      {"wrong version", StreamBytes().u8(0).i32(1).i32(-1).i32(2).i32(0), "unsupported stream version 2.0"},
      {"no root id", StreamBytes().header(0).end(), "names no root"},
      {"root missing", StreamBytes().header(9).string(1, "x").end(), "root object 9 is not in the stream"},
      {"unknown record", withRoot([](StreamBytes& s) { s.u8(0x1F); }), "unknown record type 0x1F"},
      {"method call", withRoot([](StreamBytes& s) { s.u8(21); }), "method call"},
      {"null between objects", withRoot([](StreamBytes& s) { s.u8(10); }), "cannot stand between objects"},
      {"duplicate id", withRoot([](StreamBytes& s) { s.string(1, "a").string(1, "b").end(); }), "defined twice"},
      {"id zero", withRoot([](StreamBytes& s) { s.string(0, "a").end(); }), "object id 0"},
      {"dangling reference", withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(1).ref(44).end(); }),
       "object 44, which the stream never"},
      {"unknown library", withRoot([](StreamBytes& s) { s.u8(5).i32(1).str("C").i32(0).i32(3).end(); }),
       "library id 3 is not defined"},
      {"duplicate library", withRoot([](StreamBytes& s) { s.library(2, "a").library(2, "b"); }),
       "library id 2 is defined twice"},
      {"unknown metadata", withRoot([](StreamBytes& s) { s.u8(1).i32(1).i32(8).end(); }), "metadata of object 8"},
      {"bad binary type", withRoot([](StreamBytes& s) { s.u8(4).i32(1).str("C").i32(1).str("m").u8(9); }),
       "invalid binary type 9"},
      {"bad primitive type", withRoot([](StreamBytes& s) { s.u8(15).i32(1).i32(1).u8(18); }),
       "invalid primitive type 18"},
      {"negative length", withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(-1); }), "negative array length"},
      {"negative member count", withRoot([](StreamBytes& s) { s.u8(2).i32(1).str("C").i32(-3); }), "member count -3"},
      {"bad array shape", withRoot([](StreamBytes& s) { s.u8(7).i32(1).u8(6); }), "invalid array shape 6"},
      {"single of rank 2", withRoot([](StreamBytes& s) { s.u8(7).i32(1).u8(0).i32(2).i32(1).i32(1).u8(kObject); }),
       "rank 2"},
      {"rank 33", withRoot([](StreamBytes& s) { s.u8(7).i32(1).u8(2).i32(33); }), "rank 33"},
      {"null run too long", withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(3).u8(13).u8(4); }),
       "does not fit the 3 elements"},
      {"empty null run", withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(3).u8(14).i32(0); }), "run of 0 nulls"},
      {"null run in a class",
       withRoot([](StreamBytes& s) { s.u8(2).i32(1).str("C").i32(2).str("a").str("b").u8(13).u8(2); }),
       "only allowed inside an array"},
      {"message end inside object", withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(1).end(); }),
       "ends inside an object"},
      {"header inside object", withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(1).u8(0); }),
       "cannot stand for a member"},
      {"bad decimal", withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(1).u8(8).u8(5).str("12,5"); }),
       "not a decimal number"},
      {"decimal past 2^96",
       withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(1).u8(8).u8(5).str("79228162514264337593543950336"); }),
       "outside the range of a Decimal"},
      {"decimal with thirty whole digits",
       withRoot([](StreamBytes& s) { s.u8(16).i32(1).i32(1).u8(8).u8(5).str("-100000000000000000000000000000.5"); }),
       "outside the range of a Decimal"},
      {"boolean of 2", withRoot([](StreamBytes& s) { s.u8(15).i32(1).i32(2).u8(kBoolean).u8(1).u8(2); }),
       "a Boolean is 2, not 0 or 1"},
      {"string not UTF-8", withRoot([](StreamBytes& s) {
         // 0xC3 opens a two-byte character, but 0x28 is not a continuation byte, which would have
         // to lie between 0x80 and 0xBF.
         s.u8(6).i32(1).raw({3, 'a', 0xC3, 0x28});
       }),
       "a string is not valid UTF-8"},
      {"string cut inside a character", withRoot([](StreamBytes& s) {
         // The bytes are valid UTF-8 as a whole, but the length of 2 ends the string between 0xC3
         // and 0xA9. The check has to apply to the counted bytes, without looking at what follows.
         s.u8(6).i32(1).raw({2, 'a', 0xC3, 0xA9});
       }),
       "a string is not valid UTF-8"},
      {"class name not UTF-8", withRoot([](StreamBytes& s) {
         // 0xED 0xA0 begins an encoded surrogate and also lacks its third byte. It stands in a
         // class name to show that names are checked like string values.
         s.u8(4).i32(1).raw({2, 0xED, 0xA0}).i32(0);
       }),
       "a string is not valid UTF-8"},
      {"bad char", withRoot([](StreamBytes& s) { s.u8(15).i32(1).i32(1).u8(kChar).u8(0xFF); }), "invalid UTF-8"},
      {"overlong char", withRoot([](StreamBytes& s) {
         // Zero written in two bytes. UTF-8 allows the shortest form alone, so the bits decode but
         // the character is refused.
         s.u8(15).i32(1).i32(1).u8(kChar).raw({0xC0, 0x80});
       }),
       "invalid UTF-8"},
      {"surrogate char", withRoot([](StreamBytes& s) {
         // Decodes to U+D800, half of a UTF-16 pair and no character by itself.
         s.u8(15).i32(1).i32(1).u8(kChar).raw({0xED, 0xA0, 0x80});
       }),
       "invalid UTF-8"},
      {"string length of 6 bytes", withRoot([](StreamBytes& s) {
         // A length is stored seven bits to a byte, with the top bit meaning that more follow.
         // Five bytes are enough for 32 bits, so a fifth byte that asks for a sixth is an error.
         s.u8(6).i32(1).raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
       }),
       "not a valid 7-bit"},
      {"string length 2^31", withRoot([](StreamBytes& s) {
         // The fifth byte adds its bits from position 28 up: 8 × 2^28 = 2^31, one more than a
         // signed 32-bit length can hold.
         s.u8(6).i32(1).raw({0x80, 0x80, 0x80, 0x80, 0x08});
       }),
       "not a valid 7-bit"},
      {"huge string", withRoot([](StreamBytes& s) {
         // Decodes to 0x7FFFFFFF, a length that is valid in itself, so the refusal must come from
         // comparing it with the bytes that are left.
         s.u8(6).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07});
       }),
       "stream ends inside a string"},
      {"huge primitive array", withRoot([](StreamBytes& s) { s.u8(15).i32(1).i32(0x7FFFFFFF).u8(kInt32); }),
       "does not fit the stream"},
      {"huge rectangular array", withRoot([](StreamBytes& s) {
         // A rectangular array of rank 4, followed by one length for each dimension.
         s.u8(7).i32(1).u8(2).i32(4);
         // Each length is allowed alone, but their product is close to 2^124 and would wrap in
         // 64-bit arithmetic, so the size cannot be checked after a plain multiplication.
         for (int i = 0; i < 4; ++i) s.i32(0x7FFFFFFF);
         s.u8(kObject);
       }),
       "larger than any array may be"},
      {"huge member count", withRoot([](StreamBytes& s) { s.u8(2).i32(1).str("C").i32(0x7FFFFFFF); }),
       "member count 2147483647"},
  };
}

TEST(NrbfReaderErrors, RefusesMalformedStreamsWithAMessage) {
  // Non-fatal checks let the loop go on, so one run reports every failing row, each by its name.
  for (const Malformed& c : malformedStreams()) {
    const Result result = read(c.bytes);
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error().find(c.message), std::string::npos) << c.name << ": " << result.error();
  }
}

// The header is one type byte and four 32-bit numbers, 1 + 4 × 4 = 17 bytes at offsets 0 to 16.
// The faulty record is therefore at byte 17: the offset counts from zero and points at the
// record's type byte, not at the byte after it.
TEST(NrbfReaderErrors, MessageNamesTheByteOffset) {
  StreamBytes s;
  s.header().u8(0x1F);
  EXPECT_EQ(read(s).error(), "byte 17: unknown record type 0x1F cannot stand between objects");
}

}  // namespace
}  // namespace pz::nrbf
