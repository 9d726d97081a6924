// Writes the fuzzer's seed corpus: small valid streams covering the record forms, made by
// the game's own writer plus a few built byte by byte for forms the writer never emits
// (inline structs, a library inside a member value, ClassWithMembers with boxed values,
// bytes after MessageEnd). Usage: make_seeds OUTPUT_DIR (run by scripts/fuzz-nrbf --make-seeds).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/nrbf_value.h"
#include "engine/serial/nrbf_writer.h"

namespace {

using namespace pz::nrbf;

LibraryName library(std::string name) { return std::make_shared<const std::string>(std::move(name)); }

// The plain case: one library class with eight Boolean members, of which only ach_hour is set
// here.
std::vector<std::uint8_t> achievements() {
  auto layout = std::make_shared<ClassLayout>();
  layout->name = "achData";
  layout->library = library("Plimzot, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  for (const char* flag : {"ach_Settings", "ach_30mins", "ach_hour", "ach_500obj", "ach_1000obj", "ach_hacker",
                           "ach_use_editor", "ach_better_with_friends"}) {
    layout->addMember(flag, TypeInfo::primitive(PrimitiveType::Boolean));
  }
  Graph graph;
  Node& root = graph.addClass(layout);
  root.asClass()->set("ach_hour", true);
  graph.setRoot(root);
  return write(graph).bytes;
}

// One object with fifteen members, m0 to m14, each of a different primitive type. Some values need
// the full unsigned range: 60000 does not fit an Int16, nor 4000000000 an Int32.
std::vector<std::uint8_t> everyPrimitive() {
  const std::vector<Value> values = {Value(true),
                                     Value(std::uint8_t{200}),
                                     Value(std::int8_t{-3}),
                                     Value(Char{U'\u00E9'}),
                                     Value(std::int16_t{-300}),
                                     Value(std::uint16_t{60000}),
                                     Value(std::int32_t{-70000}),
                                     Value(std::uint32_t{4000000000u}),
                                     Value(std::int64_t{-5}),
                                     Value(std::uint64_t{5}),
                                     Value(1.5f),
                                     Value(2.25),
                                     Value::decimal("-12.50"),
                                     Value(TimeSpan{600}),
                                     Value(DateTime{1000, 2})};
  auto layout = std::make_shared<ClassLayout>();
  layout->name = "Prims";
  layout->library = library("Lib");
  Graph graph;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The type comes from the value itself, so a value added to the list needs no second edit; it
    // must be a primitive, or there is no type to take.
    layout->addMember("m" + std::to_string(i), TypeInfo::primitive(*values[i].primitiveType()));
  }
  Node& root = graph.addClass(layout);
  // Matched to the members by position, so both must keep the same order.
  root.asClass()->values = values;
  graph.setRoot(root);
  return write(graph).bytes;
}

// Covers references and array kinds in one graph: a and b point at each other, and one string node
// is used by both items and by the strings array, so an object must be written once and referred
// to afterwards.
std::vector<std::uint8_t> arraysAndSharing() {
  Graph graph;
  auto lib = library("Lib");
  auto item = std::make_shared<ClassLayout>();
  item->name = "Item";
  item->library = lib;
  item->addMember("name", TypeInfo::string());
  item->addMember("next", TypeInfo::userClass("Item", lib));
  Node& a = graph.addClass(item);
  Node& b = graph.addClass(item);
  Node& name = graph.addString("shared");
  a.asClass()->values = {Value(name), Value(b)};
  b.asClass()->values = {Value(name), Value(a)};
  // Elements 1 to 298 stay default, a run of 298 that a one-byte count cannot hold. The two ends
  // hold an object reference and a boxed Int32.
  std::vector<Value> sparse(300);
  sparse[0] = Value(a);
  sparse[299] = Value(std::int32_t{1});
  // Lengths 2 and 3 with lower bounds 1 and 0; the loop below must supply exactly 2 * 3 = 6
  // elements.
  Array grid{ArrayKind::Rectangular, {2, 3}, {1, 0}, TypeInfo::primitive(PrimitiveType::Int16), {}};
  for (int i = 0; i < 6; ++i) grid.elements.emplace_back(static_cast<std::int16_t>(i));
  Node& inner = graph.addArray(Array::single(TypeInfo::primitive(PrimitiveType::Byte), {Value(std::uint8_t{1})}));
  Array jagged{ArrayKind::Jagged, {2}, {0}, TypeInfo::primitiveArray(PrimitiveType::Byte), {Value(inner), Value()}};
  auto untyped = std::make_shared<ClassLayout>();
  untyped->name = "System.Holder";
  untyped->memberNames = {"sparse", "grid", "jagged", "strings"};
  // Only the member names are given, without addMember and its types, so the values have to say
  // what they are.
  untyped->typed = false;
  Node& root = graph.addClass(untyped);
  root.asClass()->values = {Value(graph.addArray(Array::single(TypeInfo::object(), std::move(sparse)))),
                            Value(graph.addArray(std::move(grid))), Value(graph.addArray(std::move(jagged))),
                            Value(graph.addArray(Array::single(TypeInfo::string(), {Value(name), Value(), Value()})))};
  graph.setRoot(root);
  return write(graph).bytes;
}

/// Little byte builder for the hand-made seeds.
struct Bytes {
  std::vector<std::uint8_t> data;
  Bytes& u8(std::uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& i32(std::int32_t v) {
    // Low byte first. The unsigned cast keeps the shift free of sign bits: -3 becomes FD FF FF FF.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& str(std::string_view s) {
    data.push_back(static_cast<std::uint8_t>(s.size()));  // seeds keep strings below 128 bytes
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  // The stream header: record type 0, root id 1, header id -1, version 1.0. A seed's root object
  // must therefore have id 1.
  Bytes& header() { return u8(0).i32(1).i32(-1).i32(1).i32(0); }
};

// Record order matters here: a library or class layout comes before the record that refers to its
// id, and member values follow in the order the members were named.
std::vector<std::uint8_t> inlineStructs() {
  Bytes b;
  b.header().u8(12).i32(2).str("Lib");
  // The root, id 1: member s is declared as class Pair from library 2, member o as a plain object.
  b.u8(5).i32(1).str("Outer").i32(2).str("s").str("o").u8(4).u8(2).str("Pair").i32(2).i32(2);
  // The value of s, written in place with its own layout under id -3: x is the Int32 7, and the
  // next eight bytes are the Double y.
  b.u8(5).i32(-3).str("Pair").i32(2).str("x").str("y").u8(0).u8(0).u8(8).u8(6).i32(2).i32(7);
  b.data.insert(b.data.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  // Stands between the values of s and o, so the reader must take in a library before it finds the
  // member's value.
  b.u8(12).i32(4).str("Other");
  // The value of o, a class from library 4 with no member types. Its v is a boxed Int32 9; its w
  // is object -6, which borrows the Pair layout by naming id -3, so just the raw values remain to
  // be written.
  b.u8(3).i32(5).str("Other.Boxed").i32(2).str("v").str("w").i32(4).u8(8).u8(8).i32(9).u8(1).i32(-6).i32(-3);
  b.i32(1).data.insert(b.data.end(), {0, 0, 0, 0, 0, 0, 0, 0});  // the reused Pair's raw x and y
  b.u8(11).u8(0xAB).u8(0xCD);                                    // bytes after MessageEnd are ignored
  return b.data;
}

// Empty bytes mean write failed, and the run stops with status 1; seeds saved earlier stay. The
// folder must already exist, as ofstream does not create it.
void save(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: the writer refused the graph\n", name.c_str());
    std::exit(1);
  }
  std::ofstream file(dir + "/" + name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s: %zu bytes\n", name.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  save(dir, "achievements.bin", achievements());
  save(dir, "primitives.bin", everyPrimitive());
  save(dir, "arrays_and_sharing.bin", arraysAndSharing());
  save(dir, "inline_structs.bin", inlineStructs());
  return 0;
}
