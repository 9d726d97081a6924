/*
 * Implements the in-memory object graph: values that hold a primitive or point at a node, nodes
 * that are strings, class objects or arrays, and the graph that owns the nodes. Lookups by name go
 * from a value through its node to a class member and give null when a step does not fit. Array
 * elements are stored sparsely: runs_ keeps stretches of nulls, values_ keeps the rest, and an
 * index is resolved against the runs before it reaches a stored value. Graph equality starts at
 * the two roots and works through a list of node pairs until the list is empty or a pair differs.
 */
#include "engine/serial/nrbf_value.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace pz::nrbf {

bool isInlinePrimitive(PrimitiveType type) {
  const auto code = static_cast<std::uint8_t>(type);
  // The tag may come from a cast byte, so the range is tested on the number: 1 and 16 pass, 0 and
  // 17 do not.
  return code >= 1 && code <= 16 && code != 4;  // 4 is unused by the format
}

// --- TypeInfo ---------------------------------------------------------------------------

TypeInfo TypeInfo::primitive(PrimitiveType type) {
  TypeInfo info;
  info.binaryType = BinaryType::Primitive;
  info.primitiveType = type;
  return info;
}

TypeInfo TypeInfo::primitiveArray(PrimitiveType type) {
  TypeInfo info;
  info.binaryType = BinaryType::PrimitiveArray;
  info.primitiveType = type;
  return info;
}

TypeInfo TypeInfo::string() {
  TypeInfo info;
  info.binaryType = BinaryType::String;
  return info;
}

// Rests on the default field values of TypeInfo, so changing those defaults changes what this
// returns.
TypeInfo TypeInfo::object() { return TypeInfo{}; }

TypeInfo TypeInfo::systemClass(std::string name) {
  TypeInfo info;
  info.binaryType = BinaryType::SystemClass;
  info.className = std::move(name);
  return info;
}

TypeInfo TypeInfo::userClass(std::string name, LibraryName library) {
  TypeInfo info;
  info.binaryType = BinaryType::Class;
  info.className = std::move(name);
  info.library = std::move(library);
  return info;
}

namespace {

// Compares the names held, not the handles, so two separately made names with the same text match.
// A missing library matches only another missing one.
bool sameLibrary(const LibraryName& a, const LibraryName& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

bool hasPrimitiveTag(BinaryType type) { return type == BinaryType::Primitive || type == BinaryType::PrimitiveArray; }

bool hasClassName(BinaryType type) { return type == BinaryType::SystemClass || type == BinaryType::Class; }

}  // namespace

// Compares only the fields that the binary type gives a meaning to. Two String infos are equal
// whatever their className holds, and the library counts for Class but not for SystemClass.
bool operator==(const TypeInfo& a, const TypeInfo& b) {
  if (a.binaryType != b.binaryType) return false;
  if (hasPrimitiveTag(a.binaryType) && a.primitiveType != b.primitiveType) return false;
  if (hasClassName(a.binaryType) && a.className != b.className) return false;
  return a.binaryType != BinaryType::Class || sameLibrary(a.library, b.library);
}

// --- Value ------------------------------------------------------------------------------

std::string_view Decimal::view() const { return text ? std::string_view(*text) : std::string_view(); }

// The text is kept exactly as given, and samePrimitive compares it as text, so "1.0" and "1" are
// different decimals.
Value Value::decimal(std::string text) { return Value(Decimal{std::make_shared<const std::string>(std::move(text))}); }

// Gives a value that carries the requested type, so primitiveType() on the result returns the same
// tag. A tag outside the list gives a null value instead.
Value Value::zero(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return Value(false);
    case PrimitiveType::Byte: return Value(std::uint8_t{0});
    case PrimitiveType::SByte: return Value(std::int8_t{0});
    case PrimitiveType::Char: return Value(Char{});
    case PrimitiveType::Int16: return Value(std::int16_t{0});
    case PrimitiveType::UInt16: return Value(std::uint16_t{0});
    case PrimitiveType::Int32: return Value(std::int32_t{0});
    case PrimitiveType::UInt32: return Value(std::uint32_t{0});
    case PrimitiveType::Int64: return Value(std::int64_t{0});
    case PrimitiveType::UInt64: return Value(std::uint64_t{0});
    case PrimitiveType::Single: return Value(0.0f);
    case PrimitiveType::Double: return Value(0.0);
    case PrimitiveType::Decimal: return decimal("0");
    case PrimitiveType::TimeSpan: return Value(TimeSpan{});
    case PrimitiveType::DateTime: return Value(DateTime{});
    default: return Value();
  }
}

std::optional<PrimitiveType> Value::primitiveType() const {
  // Same order as the alternatives of Content.
  static constexpr std::optional<PrimitiveType> kTypes[] = {
      std::nullopt,          PrimitiveType::Boolean, PrimitiveType::Byte,     PrimitiveType::SByte,
      PrimitiveType::Char,   PrimitiveType::Int16,   PrimitiveType::UInt16,   PrimitiveType::Int32,
      PrimitiveType::UInt32, PrimitiveType::Int64,   PrimitiveType::UInt64,   PrimitiveType::Single,
      PrimitiveType::Double, PrimitiveType::Decimal, PrimitiveType::DateTime, PrimitiveType::TimeSpan,
      std::nullopt,
  };
  // The assert catches an alternative added or removed, but not two that swap places. Reordering
  // Content means reordering this table by hand.
  static_assert(std::size(kTypes) == std::variant_size_v<Content>);
  return kTypes[content_.index()];
}

const Node* Value::node() const {
  // get_if yields a pointer to the stored Node*, hence the second dereference. A value that holds
  // no reference gives null.
  const auto* node = std::get_if<Node*>(&content_);
  return node ? *node : nullptr;
}

Node* Value::node() {
  auto* node = std::get_if<Node*>(&content_);
  return node ? *node : nullptr;
}

std::optional<std::string_view> Value::asDecimal() const {
  if (const auto* d = std::get_if<Decimal>(&content_)) return d->view();
  return std::nullopt;
}

// The view points into the string held by the node, so it must not outlive that node or a change
// to its text.
std::optional<std::string_view> Value::asString() const {
  const Node* target = node();
  const std::string* text = target ? target->asString() : nullptr;
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

const ClassObject* Value::asClass() const {
  const Node* target = node();
  return target ? target->asClass() : nullptr;
}

const Array* Value::asArray() const {
  const Node* target = node();
  return target ? target->asArray() : nullptr;
}

const Value* Value::member(std::string_view name) const {
  const ClassObject* object = asClass();
  return object ? object->member(name) : nullptr;
}

// Returns a copy, and a null value when the member is missing. Use member() where a missing member
// and a null one must be told apart.
Value Value::get(std::string_view name) const {
  const Value* found = member(name);
  return found ? *found : Value();
}

// Values of different types are never equal, even when the numbers agree: Int32 5 and Int64 5
// differ. Two nulls are equal.
bool samePrimitive(const Value& a, const Value& b) {
  if (a.content_.index() != b.content_.index()) return false;
  return std::visit(
      [&b](const auto& left) {
        using T = std::decay_t<decltype(left)>;
        // The index check above guarantees that b holds the same alternative, so this get cannot
        // throw.
        const T& right = std::get<T>(b.content_);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<T, float>) {
          // Comparing bits makes a NaN equal to an identical NaN, which == would deny, and keeps
          // 0.0 apart from -0.0.
          return std::bit_cast<std::uint32_t>(left) == std::bit_cast<std::uint32_t>(right);
        } else if constexpr (std::is_same_v<T, double>) {
          return std::bit_cast<std::uint64_t>(left) == std::bit_cast<std::uint64_t>(right);
        } else if constexpr (std::is_same_v<T, Char>) {
          return left.codePoint == right.codePoint;
        } else if constexpr (std::is_same_v<T, Decimal>) {
          return left.view() == right.view();
        } else if constexpr (std::is_same_v<T, DateTime>) {
          return left.ticks == right.ticks && left.kind == right.kind;
        } else if constexpr (std::is_same_v<T, TimeSpan>) {
          return left.ticks == right.ticks;
        } else if constexpr (std::is_same_v<T, Node*>) {
          return false;  // references are not primitives
        } else {
          return left == right;
        }
      },
      a.content_);
}

// --- ClassLayout / ClassObject / Array / Node -------------------------------------------

std::optional<std::size_t> ClassLayout::indexOf(std::string_view memberName) const {
  // A linear search in layout order, so if a name occurs twice the first one wins.
  for (std::size_t i = 0; i < memberNames.size(); ++i) {
    if (memberNames[i] == memberName) return i;
  }
  return std::nullopt;
}

// Keeps names and types parallel, index for index. It does not touch `typed`, which decides
// whether Graph::addClass looks at the types.
void ClassLayout::addMember(std::string memberName, TypeInfo type) {
  memberNames.push_back(std::move(memberName));
  memberTypes.push_back(std::move(type));
}

bool operator==(const ClassLayout& a, const ClassLayout& b) {
  return a.name == b.name && sameLibrary(a.library, b.library) && a.memberNames == b.memberNames &&
         a.typed == b.typed && a.memberTypes == b.memberTypes;
}

const Value* ClassObject::member(std::string_view name) const {
  const auto index = layout->indexOf(name);
  // The values may be fewer than the layout's names, so a name can be known and still have no
  // slot. That case gives null, like an unknown name.
  return index && *index < values.size() ? &values[*index] : nullptr;
}

Value* ClassObject::member(std::string_view name) {
  const auto index = layout->indexOf(name);
  return index && *index < values.size() ? &values[*index] : nullptr;
}

Value ClassObject::get(std::string_view name) const {
  const Value* found = member(name);
  return found ? *found : Value();
}

// Overwrites an existing slot only. An unknown name returns false and leaves the object as it was,
// since the layout is const here and cannot grow.
bool ClassObject::set(std::string_view name, Value value) {
  Value* slot = member(name);
  if (!slot) return false;
  *slot = std::move(value);
  return true;
}

// --- Elements ---------------------------------------------------------------------------

const Elements::Run* Elements::runHolding(std::size_t i) const {
  // Runs are sorted by start and do not overlap, so only the last run starting at or before i can
  // hold it. The search finds the run just after that one.
  auto after = std::upper_bound(runs_.begin(), runs_.end(), i,
                                [](std::size_t index, const Run& run) { return index < run.start; });
  if (after == runs_.begin()) return nullptr;
  const Run& run = *std::prev(after);
  return i < run.start + run.count ? &run : nullptr;
}

// Maps a logical index to its place in values_ by subtracting the nulls ahead of it; i must not
// lie inside a run. With runs {start 1, count 3, nullsBefore 0} and {6, 2, 3}, index 8 maps to 8 -
// 3 - 2 = 3, after the stored values at 0, 4 and 5.
std::size_t Elements::storedIndex(std::size_t i) const {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), i,
                                [](std::size_t index, const Run& run) { return index < run.start; });
  if (after == runs_.begin()) return i;
  const Run& run = *std::prev(after);
  return i - run.nullsBefore - run.count;
}

const Value& Elements::operator[](std::size_t i) const {
  static const Value kNull;
  return runHolding(i) ? kNull : values_[storedIndex(i)];
}

// Returns a writable slot, so asking for an element inside a run turns it into a stored null even
// if the caller only reads it. That insertion shifts or reallocates values_, so references from
// earlier calls must not be kept across it.
Value& Elements::operator[](std::size_t i) {
  const Run* found = runHolding(i);
  if (!found) return values_[storedIndex(i)];
  // Split the run around i and give i a slot: the stored values before it are those before
  // the run's start.
  const std::size_t at = static_cast<std::size_t>(found - runs_.data());
  // Copied because the erase and insert on runs_ below invalidate the pointer.
  const Run run = *found;
  const std::size_t slot = run.start - run.nullsBefore;
  values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(slot), Value());
  std::vector<Run> pieces;
  // With run {1, 3, 0} and i = 2, the slot is 1 and the pieces are {1, 1, 0} and {3, 1, 1}. At
  // either end of the run one piece drops out, and a run of a single null leaves none.
  if (i > run.start) pieces.push_back({run.start, i - run.start, run.nullsBefore});
  if (i + 1 < run.start + run.count)
    pieces.push_back({i + 1, run.start + run.count - i - 1, run.nullsBefore + (i - run.start)});
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(at));
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at), pieces.begin(), pieces.end());
  // One null has become a stored value, so the runs after the split have one null fewer ahead of
  // them. Without this step storedIndex would land one place too low beyond them.
  for (std::size_t r = at + pieces.size(); r < runs_.size(); ++r) --runs_[r].nullsBefore;
  return values_[slot];
}

// A null pushed here takes a stored slot and joins no run, so a null can exist in either form.
// nullsFrom counts both.
void Elements::push_back(Value value) {
  values_.push_back(std::move(value));
  ++size_;
}

void Elements::appendNulls(std::size_t count) {
  if (count == 0) return;
  // A last run that ends at size_ means nothing was stored since, so it is extended. Appending 3
  // nulls and then 2 to an empty list leaves one run of 5.
  if (!runs_.empty() && runs_.back().start + runs_.back().count == size_) {
    runs_.back().count += count;
  } else {
    const std::size_t before = runs_.empty() ? 0 : runs_.back().nullsBefore + runs_.back().count;
    runs_.push_back({size_, count, before});
  }
  size_ += count;
}

// Counts the consecutive nulls starting at i, whether stored or in runs; 0 means that i holds a
// value or is past the end.
std::size_t Elements::nullsFrom(std::size_t i) const {
  std::size_t n = 0;
  while (i + n < size_) {
    if (const Run* run = runHolding(i + n)) {
      // Jumps to the end of the run in one step, however long it is. For a run with start 2 and
      // count 5, asking from i = 4 gives 7 - 4 = 3.
      n = run->start + run->count - i;
    } else if (values_[storedIndex(i + n)].isNull()) {
      ++n;
    } else {
      break;
    }
  }
  return n;
}

// --- Array ------------------------------------------------------------------------------

Array Array::single(TypeInfo elementType, std::vector<Value> elements) {
  Array array;
  array.kind = ArrayKind::Single;
  // The size must be read before the vector is moved from further down.
  array.lengths = {static_cast<std::int32_t>(elements.size())};
  array.lowerBounds = {0};
  array.elementType = std::move(elementType);
  array.elements = std::move(elements);
  return array;
}

const Value* Node::member(std::string_view name) const {
  const ClassObject* object = asClass();
  return object ? object->member(name) : nullptr;
}

// --- Graph ------------------------------------------------------------------------------

Graph::Graph(Graph&& other) noexcept : nodes_(std::move(other.nodes_)), root_(std::exchange(other.root_, nullptr)) {
  // A moved-from container is only promised to be in some valid state, so it is cleared to leave
  // `other` empty, matching its null root.
  other.nodes_.clear();
}

Graph& Graph::operator=(Graph&& other) noexcept {
  // Without this test a self-move would reach the clear below and destroy the graph's own nodes.
  if (this != &other) {
    nodes_ = std::move(other.nodes_);
    root_ = std::exchange(other.root_, nullptr);
    other.nodes_.clear();
  }
  return *this;
}

Node& Graph::addString(std::string text, ObjectId id) { return nodes_.emplace_back(id, std::move(text)); }

// Makes an object with one slot per member name. In a typed layout the primitive members start as
// a zero of their type, and the rest stay null.
Node& Graph::addClass(std::shared_ptr<const ClassLayout> layout, ObjectId id) {
  std::vector<Value> values(layout->memberNames.size());
  if (layout->typed) {
    for (std::size_t i = 0; i < values.size() && i < layout->memberTypes.size(); ++i) {
      const TypeInfo& type = layout->memberTypes[i];
      if (type.binaryType == BinaryType::Primitive) values[i] = Value::zero(type.primitiveType);
    }
  }
  return addClass(std::move(layout), std::move(values), id);
}

// Takes the values as they are, in layout order. The count is not matched to the layout here;
// ClassObject::member checks the index on lookup.
Node& Graph::addClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values, ObjectId id) {
  return nodes_.emplace_back(id, ClassObject{std::move(layout), std::move(values)});
}

Node& Graph::addArray(Array array, ObjectId id) { return nodes_.emplace_back(id, std::move(array)); }

Value Graph::rootValue() const { return root_ ? Value(*root_) : Value(); }

namespace {

/// Walks two graphs side by side, pairing nodes one to one. Iterative, so long chains and
/// cycles cost heap, not stack.
class GraphMatcher {
 public:
  // Two null roots match, because pair accepts them and leaves nothing pending. The first mismatch
  // ends the walk for good, so the maps need not be restored after a failed pair.
  bool match(const Node* a, const Node* b) {
    if (!pair(a, b)) return false;
    while (!pending_.empty()) {
      // Copied out before the pop, since sameNode may push further pairs onto the same vector.
      const auto [left, right] = pending_.back();
      pending_.pop_back();
      if (!sameNode(*left, *right)) return false;
    }
    return true;
  }

 private:
  /// Records that `a` corresponds to `b`; false when either is already paired elsewhere.
  bool pair(const Node* a, const Node* b) {
    if (!a || !b) return a == b;
    // Both directions are recorded so that sharing counts. If two members of a point at one string
    // while b has two equal strings there, the second pairing finds the left node known and the
    // right one new, and fails.
    const auto [forward, newA] = aToB_.try_emplace(a, b);
    const auto [backward, newB] = bToA_.try_emplace(b, a);
    if (newA != newB) return false;
    if (!newA) return forward->second == b && backward->second == a;
    // Only a pair seen for the first time is queued, so a cycle comes back to a known pair and the
    // walk ends.
    pending_.emplace_back(a, b);
    return true;
  }

  bool sameValue(const Value& a, const Value& b) {
    // If just one side is a reference, the other passes null to pair, which then returns false.
    if (a.node() || b.node()) return pair(a.node(), b.node());
    return samePrimitive(a, b);
  }

  /// Runs of nulls are compared as runs, so two huge sparse arrays compare in their records' time.
  bool sameValues(const Elements& a, const Elements& b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size()) {
      const std::size_t nulls = a.nullsFrom(i);
      // Both sides must have equally many nulls from here, so the index stays in step. How the
      // nulls are stored, as one run or as single slots, makes no difference.
      if (nulls != b.nullsFrom(i)) return false;
      if (nulls > 0) {
        i += nulls;
        continue;
      }
      if (!sameValue(a[i], b[i])) return false;
      ++i;
    }
    return true;
  }

  bool sameValues(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a[i], b[i])) return false;
    }
    return true;
  }

  // Compares the contents of one pair; referenced nodes are only paired here and are compared
  // later from the pending list. Object ids are not looked at.
  bool sameNode(const Node& a, const Node& b) {
    if (const std::string* text = a.asString()) return b.asString() && *text == *b.asString();
    if (const ClassObject* object = a.asClass()) {
      const ClassObject* other = b.asClass();
      return other && *object->layout == *other->layout && sameValues(object->values, other->values);
    }
    const Array* array = a.asArray();
    const Array* other = b.asArray();
    return array && other && array->kind == other->kind && array->lengths == other->lengths &&
           array->lowerBounds == other->lowerBounds && array->elementType == other->elementType &&
           sameValues(array->elements, other->elements);
  }

  std::unordered_map<const Node*, const Node*> aToB_;
  std::unordered_map<const Node*, const Node*> bToA_;
  // Pairs already recorded in both maps whose contents are still to be compared.
  std::vector<std::pair<const Node*, const Node*>> pending_;
};

}  // namespace

// Equality covers what can be reached from the roots, so nodes that nothing refers to do not
// affect it.
bool operator==(const Graph& a, const Graph& b) { return GraphMatcher().match(a.root_, b.root_); }

}  // namespace pz::nrbf
