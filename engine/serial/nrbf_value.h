#pragma once
// The decoded form of an MS-NRBF object graph (the .NET BinaryFormatter stream format).
//
// A Graph owns every node (strings, class objects, arrays). Values in member slots and array
// elements are either null, a primitive held inline, or a pointer to a node of the same graph.
// An object referenced twice in a stream is one node, so shared objects and cycles are plain
// pointers into the graph's node table; nothing here ever owns another node.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pz::nrbf {

/// An object id as the stream numbers it (positive for referenced objects, negative for
/// value types written inline). Zero means "no id".
using ObjectId = std::int32_t;

/// Primitive type codes, with the numbers the stream uses.
enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

/// True for the primitive types that can be stored inline as raw bytes (every type except
/// Null and String, which only appear as type tags).
bool isInlinePrimitive(PrimitiveType type);

/// The declared kind of a member or array element, with the stream's numbers.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

/// Name of an assembly ("library") that classes come from, shared by every class and type
/// that names it. A null pointer stands for the system library (mscorlib).
using LibraryName = std::shared_ptr<const std::string>;

/// A declared member or element type: the binary type plus what it needs to be complete.
struct TypeInfo {
  BinaryType binaryType = BinaryType::Object;
  /// Element or member primitive type; only meaningful for Primitive and PrimitiveArray.
  PrimitiveType primitiveType = PrimitiveType::Null;
  /// Type name; only meaningful for SystemClass and Class.
  std::string className;
  /// Library of a Class type; null otherwise.
  LibraryName library;

  static TypeInfo primitive(PrimitiveType type);
  static TypeInfo primitiveArray(PrimitiveType type);
  static TypeInfo string();
  static TypeInfo object();
  static TypeInfo systemClass(std::string name);
  static TypeInfo userClass(std::string name, LibraryName library);

  friend bool operator==(const TypeInfo& a, const TypeInfo& b);
};

/// A System.Char as a Unicode code point.
struct Char {
  char32_t codePoint = 0;
};

/// A System.Decimal in the invariant text form the stream stores ("-12.50").
/// The text lives out of line so that a Value stays three words wide.
struct Decimal {
  std::shared_ptr<const std::string> text;
  /// The text, or "" for a default-constructed Decimal.
  std::string_view view() const;
};

/// A System.DateTime: 100 ns ticks since 0001-01-01 and the kind (0 unspecified, 1 UTC,
/// 2 local, 3 local during an ambiguous daylight-saving hour).
struct DateTime {
  std::int64_t ticks = 0;
  std::uint8_t kind = 0;
};

/// A System.TimeSpan in 100 ns ticks.
struct TimeSpan {
  std::int64_t ticks = 0;
};

class Node;
struct ClassObject;
struct Array;

/// One member or array element: null, an inline primitive, or a node of the owning graph.
/// A Value never owns the node it points to; it is valid as long as that graph lives.
class Value {
 public:
  /// The null value.
  Value() = default;
  Value(bool v) : content_(v) {}
  Value(std::uint8_t v) : content_(v) {}
  Value(std::int8_t v) : content_(v) {}
  Value(Char v) : content_(v) {}
  Value(std::int16_t v) : content_(v) {}
  Value(std::uint16_t v) : content_(v) {}
  Value(std::int32_t v) : content_(v) {}
  Value(std::uint32_t v) : content_(v) {}
  Value(std::int64_t v) : content_(v) {}
  Value(std::uint64_t v) : content_(v) {}
  Value(float v) : content_(v) {}
  Value(double v) : content_(v) {}
  Value(Decimal v) : content_(std::move(v)) {}
  Value(DateTime v) : content_(v) {}
  Value(TimeSpan v) : content_(v) {}
  /// A reference to a node; the node must belong to the graph this value is stored in.
  Value(Node& node) : content_(&node) {}
  /// Strings are nodes (see Graph::addString); this stops text turning into a bool.
  Value(const char*) = delete;

  /// A Decimal from its invariant text form.
  static Value decimal(std::string text);
  /// The default of a primitive type, as a .NET field starts out: false, 0, "0", tick 0.
  /// Null for the Null and String tags.
  static Value zero(PrimitiveType type);

  bool isNull() const { return std::holds_alternative<std::monostate>(content_); }
  /// The primitive type of an inline primitive; nothing for null and node references.
  std::optional<PrimitiveType> primitiveType() const;
  /// The referenced node, or null when this is no reference.
  const Node* node() const;
  Node* node();

  // Typed getters: the value when it holds exactly that type, nothing otherwise.
  std::optional<bool> asBool() const { return get<bool>(); }
  std::optional<std::uint8_t> asByte() const { return get<std::uint8_t>(); }
  std::optional<std::int8_t> asSByte() const { return get<std::int8_t>(); }
  std::optional<Char> asChar() const { return get<Char>(); }
  std::optional<std::int16_t> asInt16() const { return get<std::int16_t>(); }
  std::optional<std::uint16_t> asUInt16() const { return get<std::uint16_t>(); }
  std::optional<std::int32_t> asInt32() const { return get<std::int32_t>(); }
  std::optional<std::uint32_t> asUInt32() const { return get<std::uint32_t>(); }
  std::optional<std::int64_t> asInt64() const { return get<std::int64_t>(); }
  std::optional<std::uint64_t> asUInt64() const { return get<std::uint64_t>(); }
  std::optional<float> asSingle() const { return get<float>(); }
  std::optional<double> asDouble() const { return get<double>(); }
  std::optional<DateTime> asDateTime() const { return get<DateTime>(); }
  std::optional<TimeSpan> asTimeSpan() const { return get<TimeSpan>(); }
  /// Decimal text; the view lives as long as this value's Decimal does.
  std::optional<std::string_view> asDecimal() const;
  /// Text of a referenced string node; the view lives as long as the graph.
  std::optional<std::string_view> asString() const;
  /// The referenced class object, or null.
  const ClassObject* asClass() const;
  /// The referenced array, or null.
  const Array* asArray() const;
  /// Member of the referenced class object by name (first match), or null when this is no
  /// class object or it has no such member.
  const Value* member(std::string_view name) const;
  /// Copy of member(name), or null when there is none: for chains such as
  /// `root.get("flags").get("hour").asBool().value_or(false)`.
  Value get(std::string_view name) const;

 private:
  template <typename T>
  std::optional<T> get() const {
    if (const T* v = std::get_if<T>(&content_)) return *v;
    return std::nullopt;
  }

  using Content =
      std::variant<std::monostate, bool, std::uint8_t, std::int8_t, Char, std::int16_t, std::uint16_t, std::int32_t,
                   std::uint32_t, std::int64_t, std::uint64_t, float, double, Decimal, DateTime, TimeSpan, Node*>;
  Content content_;

  friend bool samePrimitive(const Value& a, const Value& b);
};

/// True when both values hold the same primitive type with the same bits (so NaN equals
/// a NaN with the same payload, and 0.0 differs from -0.0), or are both null.
bool samePrimitive(const Value& a, const Value& b);

/// The shape of a class: its name, library and members with their declared types. One layout
/// is shared by every object of that class read from one stream record, the way the stream
/// itself shares class metadata.
struct ClassLayout {
  std::string name;
  /// Null for a class of the system library.
  LibraryName library;
  std::vector<std::string> memberNames;
  /// One per member; empty when the stream did not record member types (`typed` false).
  std::vector<TypeInfo> memberTypes;
  /// False for layouts read from records without member types; their values are stored
  /// as self-describing records when written.
  bool typed = true;

  /// Index of the first member with this name.
  std::optional<std::size_t> indexOf(std::string_view memberName) const;
  /// Appends a member with its declared type.
  void addMember(std::string memberName, TypeInfo type);

  friend bool operator==(const ClassLayout& a, const ClassLayout& b);
};

/// An object of a class: its layout and one value per member, in layout order.
struct ClassObject {
  std::shared_ptr<const ClassLayout> layout;
  std::vector<Value> values;

  const std::string& className() const { return layout->name; }
  /// Library name, or null for a system class.
  const std::string* libraryName() const { return layout->library.get(); }
  /// Member value by name (first match), or null when the class has no such member.
  const Value* member(std::string_view name) const;
  Value* member(std::string_view name);
  /// Copy of the member's value, or null when there is no such member.
  Value get(std::string_view name) const;
  /// Sets a member by name; false (and nothing set) when there is no such member.
  bool set(std::string_view name, Value value);
};

/// The elements of an array, in which a run of nulls takes the room of one entry whatever its
/// length: a stream may declare an array of two billion elements and fill it with one null-run
/// record of five bytes, and what it costs must be what its records cost.
class Elements {
 public:
  Elements() = default;
  Elements(std::vector<Value> values) : values_(std::move(values)), size_(values_.size()) {}
  Elements(std::initializer_list<Value> values) : Elements(std::vector<Value>(values)) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// Element i (i < size()); a null inside a run reads as a shared null value.
  const Value& operator[](std::size_t i) const;
  /// Writable element i; one inside a run of nulls is first given a slot of its own.
  Value& operator[](std::size_t i);
  void push_back(Value value);
  template <typename... Args>
  Value& emplace_back(Args&&... args) {
    push_back(Value(std::forward<Args>(args)...));
    return values_.back();
  }
  /// Appends count nulls as one run.
  void appendNulls(std::size_t count);
  /// How many elements from i on are null in a row (0 when element i is not null).
  std::size_t nullsFrom(std::size_t i) const;
  /// Elements that take a slot of their own (everything but the runs): what memory grows with.
  std::size_t storedCount() const { return values_.size(); }

  /// Read-only iteration in index order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = const Value*;
    using reference = const Value&;
    const_iterator(const Elements* owner, std::size_t index) : owner_(owner), index_(index) {}
    reference operator*() const { return (*owner_)[index_]; }
    pointer operator->() const { return &(*owner_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

   private:
    const Elements* owner_;
    std::size_t index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  /// count nulls at element index start; nullsBefore counts the run nulls at lower indices.
  struct Run {
    std::size_t start;
    std::size_t count;
    std::size_t nullsBefore;
  };
  /// The run holding element i, or null.
  const Run* runHolding(std::size_t i) const;
  /// Index in values_ of element i, which is not in a run.
  std::size_t storedIndex(std::size_t i) const;

  std::vector<Value> values_;
  std::vector<Run> runs_;  // by start, never adjacent to one another
  std::size_t size_ = 0;
};

/// Array shapes. A jagged array is a one-dimensional array whose elements are arrays.
enum class ArrayKind : std::uint8_t { Single, Jagged, Rectangular };

/// An array of any rank. Elements are stored flat in row-major order (last index fastest).
struct Array {
  ArrayKind kind = ArrayKind::Single;
  /// Length of each dimension; its size is the rank.
  std::vector<std::int32_t> lengths;
  /// Lower bound of each dimension (usually 0), same size as `lengths`.
  std::vector<std::int32_t> lowerBounds;
  TypeInfo elementType;
  Elements elements;

  std::size_t rank() const { return lengths.size(); }
  /// A zero-based one-dimensional array of these elements.
  static Array single(TypeInfo elementType, std::vector<Value> elements);
};

/// A graph node: a string, a class object or an array, with the object id it had in the
/// stream it was read from (0 for nodes built in code; the writer numbers nodes afresh).
class Node {
 public:
  using Content = std::variant<std::string, ClassObject, Array>;

  Node(ObjectId objectId, Content content) : id(objectId), content_(std::move(content)) {}

  ObjectId id = 0;

  const std::string* asString() const { return std::get_if<std::string>(&content_); }
  const ClassObject* asClass() const { return std::get_if<ClassObject>(&content_); }
  ClassObject* asClass() { return std::get_if<ClassObject>(&content_); }
  const Array* asArray() const { return std::get_if<Array>(&content_); }
  Array* asArray() { return std::get_if<Array>(&content_); }
  /// Member of a class object by name; null for other nodes or unknown members.
  const Value* member(std::string_view name) const;

 private:
  Content content_;
};

/// An object graph: the owning table of nodes plus the root. Nodes keep their address for the
/// graph's lifetime (values point at them), so a graph can be moved but not copied.
class Graph {
 public:
  Graph() = default;
  /// Moving keeps every node at its address; the moved-from graph is left empty.
  Graph(Graph&& other) noexcept;
  Graph& operator=(Graph&& other) noexcept;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  /// Adds a string node.
  Node& addString(std::string text, ObjectId id = 0);
  /// Adds a class object; members declared primitive start at their type's zero
  /// (see Value::zero), all others null.
  Node& addClass(std::shared_ptr<const ClassLayout> layout, ObjectId id = 0);
  /// Adds a class object with the given values (one per member, in layout order).
  Node& addClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values, ObjectId id = 0);
  /// Adds an array node.
  Node& addArray(Array array, ObjectId id = 0);

  /// Makes a node of this graph the root.
  void setRoot(Node& node) { root_ = &node; }
  /// The root node, or null for an empty graph.
  const Node* root() const { return root_; }
  Node* root() { return root_; }
  /// The root as a value (null when there is no root), for member access.
  Value rootValue() const;

  /// Every node, in the order added (for a read graph: stream order).
  const std::deque<Node>& nodes() const { return nodes_; }

  /// Structural equality: same shape and same values from the roots on, with shared nodes
  /// and cycles matching one to one. Object ids are not compared.
  friend bool operator==(const Graph& a, const Graph& b);

 private:
  std::deque<Node> nodes_;  // deque: push_back keeps the addresses values point at
  Node* root_ = nullptr;
};

}  // namespace pz::nrbf
