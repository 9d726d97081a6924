/*
 * Walks a decoded object graph and builds the matching JSON tree with an explicit stack instead of
 * recursion. Each work item pairs a graph value with the JSON slot it fills; converting a class or
 * an array sizes its container first and then pushes its children. A set of nodes already met
 * turns a repeated object, and so any cycle, into a reference by id, which is what makes the walk
 * end. Both the graph and the growing result must stay in place while work items point into them.
 */
#include "nrbf_json.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace pz::nrbf::test {
namespace {

using nlohmann::json;

// Encodes one code point in one to four bytes: the first byte carries the length and the top bits,
// each later byte six bits more. U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82
// AC. The range is not checked, so surrogates and values past U+10FFFF must be kept out by the
// caller.
std::string utf8(char32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

/// A value still to be converted and the JSON slot it goes into. Slots are created before
/// their work items and never move: parents are sized up front.
struct Work {
  const Value* value;
  json* slot;
};

class Converter {
 public:
  json run(const Graph& graph) {
    json result;
    const Value root = graph.rootValue();
    stack_.push_back({&root, &result});
    while (!stack_.empty()) {
      // Copied before the pop, because convert() pushes onto the same vector and may move its
      // storage.
      const Work work = stack_.back();
      stack_.pop_back();
      convert(*work.value, *work.slot);
    }
    return result;
  }

 private:
  void convert(const Value& value, json& slot) {
    const Node* node = value.node();
    if (!node) {
      slot = primitiveToJson(value);
    } else if (const std::string* text = node->asString()) {
      // Strings are dealt with before the visited set is consulted, so one shared by several
      // members is written out each time.
      slot = *text;
    } else if (!visited_.insert(node).second) {
      slot = json{{"__ref__", node->id}};
    } else if (const ClassObject* object = node->asClass()) {
      expandClass(*object, slot);
    } else {
      expandArray(*node->asArray(), slot);
    }
  }

  void expandClass(const ClassObject& object, json& slot) {
    slot = json::object();
    slot["__class__"] = object.className();
    slot["__library__"] = object.libraryName() ? json(*object.libraryName()) : json(nullptr);
    const auto& names = object.layout->memberNames;
    // Every key is inserted before any address is taken, so the lookups in the next loop find
    // existing entries.
    for (std::size_t i = 0; i < names.size(); ++i) slot[names[i]] = nullptr;
    // Pushed last-first so that members are visited in order, as a recursive walk would.
    for (std::size_t i = names.size(); i-- > 0;) stack_.push_back({&object.values[i], &slot[names[i]]});
  }

  void expandArray(const Array& array, json& slot) {
    std::vector<json*> leaves;
    // Reads lengths[0] at once, so an array needs at least one dimension.
    shapeNested(slot, array.lengths, 0, leaves);
    // Leaf i takes element i. In a 2 × 3 array element 4 lands in row 1, column 1, since 1 × 3 + 1
    // = 4.
    for (std::size_t i = leaves.size(); i-- > 0;) stack_.push_back({&array.elements[i], leaves[i]});
  }

  /// Builds nested lists of nulls for the dimensions from `dim` on and collects the leaf
  /// slots in row-major order. Recursion depth is the rank (at most 32).
  static void shapeNested(json& slot, const std::vector<std::int32_t>& lengths, std::size_t dim,
                          std::vector<json*>& leaves) {
    slot = json::array();
    const auto length = static_cast<std::size_t>(lengths[dim]);
    // The list gets its full length before the loop below takes addresses of its children; a
    // push_back after that could move them. A length of 0 leaves an empty list and adds no leaves,
    // whatever dimensions follow.
    for (std::size_t i = 0; i < length; ++i) slot.push_back(nullptr);
    for (json& child : slot) {
      if (dim + 1 < lengths.size()) {
        shapeNested(child, lengths, dim + 1, leaves);
      } else {
        leaves.push_back(&child);
      }
    }
  }

  std::vector<Work> stack_;
  std::unordered_set<const Node*> visited_;
};

}  // namespace

// Tries one type after another. Each condition asks whether the accessor gave a value, not what it
// is, so false and 0 are returned as themselves and do not fall through to null.
json primitiveToJson(const Value& value) {
  if (auto v = value.asBool()) return *v;
  if (auto v = value.asByte()) return *v;
  if (auto v = value.asSByte()) return *v;
  if (auto v = value.asChar()) return utf8(v->codePoint);
  if (auto v = value.asInt16()) return *v;
  if (auto v = value.asUInt16()) return *v;
  if (auto v = value.asInt32()) return *v;
  if (auto v = value.asUInt32()) return *v;
  if (auto v = value.asInt64()) return *v;
  if (auto v = value.asUInt64()) return *v;
  if (auto v = value.asSingle()) return static_cast<double>(*v);
  if (auto v = value.asDouble()) return *v;
  // Kept as text, because a JSON floating-point number would round a Decimal's digits.
  if (auto v = value.asDecimal()) return json{{"__type__", "Decimal"}, {"value", std::string(*v)}};
  if (auto v = value.asDateTime()) return json{{"__type__", "DateTime"}, {"ticks", v->ticks}, {"kind", v->kind}};
  if (auto v = value.asTimeSpan()) return json{{"__type__", "TimeSpan"}, {"ticks", v->ticks}};
  return nullptr;
}

json toJson(const Graph& graph) { return Converter().run(graph); }

}  // namespace pz::nrbf::test
