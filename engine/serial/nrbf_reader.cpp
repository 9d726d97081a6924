/*
 * Parses a record stream into a Graph of nodes. After the header, the reader alternates between
 * two states: with open frames it fills the next slot of the top one, otherwise it reads a record
 * that stands between objects, until MessageEnd. Each object is registered by id as it appears,
 * and references are noted as fixups and patched after the last record, so they may point
 * forwards. Errors are thrown as FormatError from any depth, and read turns them into a failed
 * Result.
 */
#include "engine/serial/nrbf_reader.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/serial/nrbf_bytes.h"
#include "engine/serial/nrbf_format.h"

namespace pz::nrbf {

// The static empty string gives the success case something to return a reference to.
const std::string& Result::error() const {
  static const std::string kNone;
  const auto* failure = std::get_if<Failure>(&outcome_);
  return failure ? failure->message : kNone;
}

namespace {

using wire::BinaryArrayType;
using wire::ByteReader;
using wire::FormatError;
using wire::RecordType;

/// A container node whose slots (members or elements) are still being read. Slots are appended
/// as their records are read, never made ahead: a declared count costs nothing by itself.
struct Frame {
  // The node belongs to the graph. Frames, fixups and the id table all keep plain pointers, so
  // nodes must stay at their addresses while the stream is read.
  Node* node;
  // Number of slots the stream declared, not the number stored so far.
  std::size_t count;
  /// Member types of a typed class object; null for arrays and untyped class objects.
  const std::vector<TypeInfo>* memberTypes;
  /// Element type of an array; null for class objects.
  const TypeInfo* elementType;
  // Index of the next slot to read. It is advanced before a record's value is stored, so it can
  // briefly run ahead of the container.
  std::size_t next = 0;

  bool done() const { return next == count; }
  bool isArray() const { return elementType != nullptr; }
  /// Declared type of the next slot, or null when the stream gives none.
  const TypeInfo* nextType() const {
    // All elements of an array share one type, while class members each have their own. Must not
    // be called on a finished frame, where next would index past the member types.
    if (elementType) return elementType;
    return memberTypes ? &(*memberTypes)[next] : nullptr;
  }
};

/// A member reference to patch once every object is known: slot `index` of `owner`.
struct Fixup {
  Node* owner;
  std::size_t index;
  ObjectId id;
  // Position of the reference record, kept so that a missing target can be reported where it was
  // named.
  std::size_t offset;
};

/// Slot index of a class object's members or an array's elements.
Value& slotOf(Node& owner, std::size_t index) {
  // The index is valid by the time fixups run, because a reference also stores a null placeholder
  // in its slot.
  if (ClassObject* object = owner.asClass()) return object->values[index];
  return owner.asArray()->elements[index];
}

/// Saturating a * b for the slot budget.
std::size_t saturatingProduct(std::size_t a, std::size_t b) {
  // Dividing first detects the overflow without causing it, and the test for 0 protects the
  // division. A zero length still yields 0, even after the product has saturated.
  if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) return std::numeric_limits<std::size_t>::max();
  return a * b;
}

bool isOffsetArray(BinaryArrayType type) {
  return type == BinaryArrayType::SingleOffset || type == BinaryArrayType::JaggedOffset ||
         type == BinaryArrayType::RectangularOffset;
}

// Drops the difference between plain and offset shapes. That survives only in the array's lower
// bounds.
ArrayKind arrayKindOf(BinaryArrayType type) {
  switch (type) {
    case BinaryArrayType::Jagged:
    case BinaryArrayType::JaggedOffset: return ArrayKind::Jagged;
    case BinaryArrayType::Rectangular:
    case BinaryArrayType::RectangularOffset: return ArrayKind::Rectangular;
    default: return ArrayKind::Single;
  }
}

/// One pass over one stream. Objects nested inline are handled with an explicit stack of
/// frames, so hostile nesting costs a bounded amount of heap and never the call stack.
class StreamReader {
 public:
  StreamReader(std::span<const std::uint8_t> bytes, const ReadLimits& limits) : in_(bytes), limits_(limits) {}

  Graph run() {
    readHeader();
    while (true) {
      // Open frames come first: a nested object's slots follow its header directly in the stream,
      // so nothing else may be read until the stack is empty.
      if (!stack_.empty()) {
        fillNextSlot();
      } else if (!readTopLevelRecord()) {
        break;
      }
    }
    // Has to wait for MessageEnd, since an object may be defined after the references to it.
    resolveReferences();
    const auto root = objects_.find(rootId_);
    if (root == objects_.end()) {
      throw FormatError(in_.offset(), "the root object " + std::to_string(rootId_) + " is not in the stream");
    }
    graph_.setRoot(*root->second);
    return std::move(graph_);
  }

 private:
  // --- stream structure ---------------------------------------------------------------

  void readHeader() {
    // The layout is the tag at byte 0, the root id at 1, the header id at 5, the major version at
    // 9 and the minor at 13. The fixed offsets in the errors below come from this.
    if (in_.remaining() == 0) throw FormatError(0, "empty input: no stream header");
    const std::uint8_t first = in_.u8();
    if (first != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      throw FormatError(
          0, "not an NRBF stream: it starts with " + wire::recordName(first) + " instead of a SerializedStreamHeader");
    }
    rootId_ = in_.i32();
    in_.i32();  // header id: -1 from .NET, otherwise unused
    const std::int32_t major = in_.i32();
    const std::int32_t minor = in_.i32();
    if (major != wire::kMajorVersion || minor != wire::kMinorVersion) {
      throw FormatError(9, "unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
    }
    // registerObject refuses id 0, so such a root could never be found.
    if (rootId_ == 0) throw FormatError(1, "the header names no root object");
  }

  /// Reads one record between objects; false after MessageEnd.
  bool readTopLevelRecord() {
    // Taken before the tag is read, so that errors about the record point at its first byte.
    const std::size_t start = in_.offset();
    const std::uint8_t code = in_.u8();
    switch (static_cast<RecordType>(code)) {
      case RecordType::MessageEnd: return false;
      case RecordType::BinaryLibrary: readLibrary(); return true;
      case RecordType::MethodCall:
      case RecordType::MethodReturn: throw FormatError(start, "method call and return streams are not supported");
      default: break;
    }
    // The returned node is needed only as a yes or no here: the call has already registered it and
    // pushed its frame. Nulls, references and bare primitives yield null and are refused, as they
    // mean something only inside a slot.
    if (!readObjectRecord(code, start)) {
      throw FormatError(start, wire::recordName(code) + " cannot stand between objects");
    }
    return true;
  }

  /// Reads a record that defines a string, class object or array; null when `code` is
  /// some other record. Pushes a frame when the new node has slots to fill.
  Node* readObjectRecord(std::uint8_t code, std::size_t start) {
    switch (static_cast<RecordType>(code)) {
      case RecordType::BinaryObjectString: return &readString(start);
      case RecordType::ClassWithId: return &readClassWithId(start);
      // The two flags say whether a library id follows the class description and whether member
      // types are part of it.
      case RecordType::SystemClassWithMembers: return &readClass(start, false, false);
      case RecordType::ClassWithMembers: return &readClass(start, true, false);
      case RecordType::SystemClassWithMembersAndTypes: return &readClass(start, false, true);
      case RecordType::ClassWithMembersAndTypes: return &readClass(start, true, true);
      case RecordType::BinaryArray: return &readBinaryArray(start);
      case RecordType::ArraySinglePrimitive: return &readArraySinglePrimitive(start);
      case RecordType::ArraySingleObject: return &readArraySingle(start, TypeInfo::object());
      case RecordType::ArraySingleString: return &readArraySingle(start, TypeInfo::string());
      default: return nullptr;
    }
  }

  // --- slots --------------------------------------------------------------------------

  void fillNextSlot() {
    Frame& frame = stack_.back();
    // A frame is popped on the step after its last slot was filled. That slot may have opened a
    // nested frame, which then lies on top and is finished first.
    if (frame.done()) {
      stack_.pop_back();
      return;
    }
    const TypeInfo* type = frame.nextType();
    // Values of a declared primitive type stand in the stream without a record tag. Reading a tag
    // here would swallow the first byte of the value.
    if (type && type->binaryType == BinaryType::Primitive) {
      Node* owner = frame.node;
      ++frame.next;
      store(*owner, readPrimitive(type->primitiveType), in_.offset());
      return;
    }
    readSlotRecord();
  }

  /// Appends the next slot value of owner, counting it against the limit.
  void store(Node& owner, Value value, std::size_t offset) {
    // Counted before appending, so the limit stops the read before the container grows.
    countSlot(offset);
    if (ClassObject* object = owner.asClass()) object->values.push_back(std::move(value));
    else owner.asArray()->elements.push_back(std::move(value));
  }

  void countSlot(std::size_t offset) {
    // The total runs over the whole stream, not per object. With a limit of 3, the fourth value
    // throws.
    if (++slotsUsed_ > limits_.maxSlots) {
      throw FormatError(offset, "holds more than " + std::to_string(limits_.maxSlots) + " values");
    }
  }

  /// Reads the record(s) for the next slot of the top frame: libraries first, then one value.
  void readSlotRecord() {
    while (true) {
      const std::size_t start = in_.offset();
      const std::uint8_t code = in_.u8();
      const auto type = static_cast<RecordType>(code);
      // A library definition may precede the value that needs it. It fills no slot, so the loop
      // goes on to the next record.
      if (type == RecordType::BinaryLibrary) {
        readLibrary();
        continue;
      }
      Frame& frame = stack_.back();
      if (type == RecordType::ObjectNullMultiple256 || type == RecordType::ObjectNullMultiple) {
        // Fills several slots at once and advances the frame itself, so it must not reach the
        // single store below.
        skipNulls(frame, type, start);
        return;
      }
      Node* owner = frame.node;
      const std::size_t index = frame.next++;
      // `frame` may dangle from here on: reading a nested object can grow the stack. The
      // nested object is another node, so owner's slots are still `index` long after it.
      Value value = readSlotValue(code, start, *owner, index);
      // Runs after a nested object's header has been read but before its slots are, since those
      // wait for the next turn of the main loop. Owner's values thus stay in slot order.
      store(*owner, std::move(value), start);
      return;
    }
  }

  Value readSlotValue(std::uint8_t code, std::size_t start, Node& owner, std::size_t index) {
    switch (static_cast<RecordType>(code)) {
      case RecordType::ObjectNull: return Value();
      // The null only holds the place until resolveReferences overwrites it. The owner and index
      // are recorded now because the frame will be gone by then.
      case RecordType::MemberReference: fixups_.push_back(Fixup{&owner, index, in_.i32(), start}); return Value();
      // The type stands in the record itself, which lets members without declared types hold
      // primitives.
      case RecordType::MemberPrimitiveTyped: return readPrimitive(readPrimitiveType(start));
      case RecordType::MessageEnd: throw FormatError(start, "the stream ends inside an object");
      default: break;
    }
    if (Node* node = readObjectRecord(code, start)) return Value(*node);
    throw FormatError(start, wire::recordName(code) + " cannot stand for a member or element value");
  }

  void skipNulls(Frame& frame, RecordType type, std::size_t start) {
    if (!frame.isArray()) throw FormatError(start, "a run of nulls is only allowed inside an array");
    // The short form has a one-byte count, the long form four bytes.
    const std::uint32_t count = type == RecordType::ObjectNullMultiple256 ? in_.u8() : in_.u32();
    // With 10 elements declared and 4 already read, 6 are left: a run of 6 fits and 7 is refused.
    // A run of 0 is refused as well.
    const std::size_t left = frame.count - frame.next;
    if (count == 0 || count > left) {
      throw FormatError(start, "a run of " + std::to_string(count) + " nulls does not fit the " + std::to_string(left) +
                                   " elements left in the array");
    }
    countSlot(start);  // one entry, whatever the count
    frame.node->asArray()->elements.appendNulls(count);
    // Advances by the full run so that the indices of later fixups still match the elements.
    frame.next += count;
  }

  // --- primitives ---------------------------------------------------------------------

  PrimitiveType readPrimitiveType(std::size_t start) {
    // The cast comes before the check, so the value may name no enumerator until isInlinePrimitive
    // has accepted it.
    const auto type = static_cast<PrimitiveType>(in_.u8());
    if (!isInlinePrimitive(type)) {
      throw FormatError(start, "invalid primitive type " + std::to_string(static_cast<int>(type)));
    }
    return type;
  }

  Value readPrimitive(PrimitiveType type) {
    switch (type) {
      case PrimitiveType::Boolean: return readBoolean();
      case PrimitiveType::Byte: return Value(in_.u8());
      case PrimitiveType::SByte: return Value(in_.i8());
      case PrimitiveType::Char: return Value(Char{in_.utf8Char()});
      case PrimitiveType::Int16: return Value(in_.i16());
      case PrimitiveType::UInt16: return Value(in_.u16());
      case PrimitiveType::Int32: return Value(in_.i32());
      case PrimitiveType::UInt32: return Value(in_.u32());
      case PrimitiveType::Int64: return Value(in_.i64());
      case PrimitiveType::UInt64: return Value(in_.u64());
      case PrimitiveType::Single: return Value(in_.f32());
      case PrimitiveType::Double: return Value(in_.f64());
      case PrimitiveType::TimeSpan: return Value(TimeSpan{in_.i64()});
      case PrimitiveType::DateTime: return readDateTime();
      case PrimitiveType::Decimal: return readDecimal();
      default: break;  // Null and String are type tags only; callers check for them
    }
    throw FormatError(in_.offset(), "invalid primitive type " + std::to_string(static_cast<int>(type)));
  }

  Value readBoolean() {
    const std::size_t start = in_.offset();
    const std::uint8_t byte = in_.u8();
    if (byte > 1) throw FormatError(start, "a Boolean is " + std::to_string(byte) + ", not 0 or 1");
    return Value(byte == 1);
  }

  Value readDateTime() {
    const std::uint64_t word = in_.u64();
    // The word holds two fields: 0x4000000000000005 splits into 5 ticks and kind 1.
    return Value(DateTime{static_cast<std::int64_t>(word & wire::kDateTimeTicksMask),
                          static_cast<std::uint8_t>(word >> wire::kDateTimeKindShift)});
  }

  Value readDecimal() {
    const std::size_t start = in_.offset();
    std::string text = in_.lengthPrefixedString();
    // The form is checked before the range, because the range check takes well-formed digits for
    // granted. The number stays text, so no digits are lost.
    if (!wire::isDecimalText(text)) throw FormatError(start, "a Decimal value is not a decimal number");
    if (!wire::isDecimalInRange(text)) throw FormatError(start, "a Decimal value is outside the range of a Decimal");
    return Value::decimal(std::move(text));
  }

  // --- libraries and classes ----------------------------------------------------------

  void readLibrary() {
    // The caller has already consumed the tag, so the record began one byte back.
    const std::size_t start = in_.offset() - 1;
    const std::int32_t id = in_.i32();
    // One string per library, which library() then hands to the layouts and member types that name
    // its id.
    auto name = std::make_shared<const std::string>(in_.lengthPrefixedString());
    if (!libraries_.emplace(id, std::move(name)).second) {
      throw FormatError(start, "library id " + std::to_string(id) + " is defined twice");
    }
  }

  LibraryName library(std::int32_t id, std::size_t offset) const {
    const auto found = libraries_.find(id);
    if (found == libraries_.end()) {
      throw FormatError(offset, "library id " + std::to_string(id) + " is not defined before its use");
    }
    return found->second;
  }

  // The reads must follow the stream order: object id, class name, member names, then the types if
  // present and the library id if present.
  Node& readClass(std::size_t start, bool hasLibrary, bool typed) {
    const ObjectId id = in_.i32();
    auto layout = std::make_shared<ClassLayout>();
    layout->name = in_.lengthPrefixedString();
    layout->typed = typed;
    layout->memberNames = readMemberNames(start);
    if (typed) layout->memberTypes = readMemberTypes(layout->memberNames.size());
    if (hasLibrary) {
      // Saved in its own statement, since C++ does not fix the order in which call arguments are
      // evaluated and the error should point at the id.
      const std::size_t libraryOffset = in_.offset();
      layout->library = library(in_.i32(), libraryOffset);
    }
    // Kept under this object's id so that later ClassWithId records can reuse it, and copied
    // before the move on the next line. A repeated id would replace the entry, but registerObject
    // then ends the read.
    layouts_[id] = layout;
    return addClassObject(std::move(layout), id, start);
  }

  std::vector<std::string> readMemberNames(std::size_t start) {
    const std::int32_t count = in_.i32();
    // Every name takes at least its length byte.
    if (count < 0 || static_cast<std::size_t>(count) > in_.remaining()) {
      throw FormatError(start, "member count " + std::to_string(count) + " does not fit the stream");
    }
    std::vector<std::string> names;
    // Reserving is bounded by the check above: the count cannot exceed the bytes that are left.
    names.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) names.push_back(in_.lengthPrefixedString());
    return names;
  }

  std::vector<TypeInfo> readMemberTypes(std::size_t count) {
    // Each type has at least its one-byte code, so this refuses a count the stream cannot back
    // before the vector is allocated.
    in_.require(count, "the member types");
    std::vector<TypeInfo> types(count);
    // The stream lists all type codes first and only then the extra data of those that need it.
    // Merging the two loops would read a following code as extra data.
    for (TypeInfo& type : types) type.binaryType = readBinaryType();
    for (TypeInfo& type : types) readAdditionalInfo(type);
    return types;
  }

  BinaryType readBinaryType() {
    const std::size_t start = in_.offset();
    const std::uint8_t code = in_.u8();
    // Relies on PrimitiveArray being the highest value of the enum.
    if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      throw FormatError(start, "invalid binary type " + std::to_string(code));
    }
    return static_cast<BinaryType>(code);
  }

  // Only primitives, primitive arrays and named classes carry extra data. For the other types
  // nothing is read, and the cursor stays put.
  void readAdditionalInfo(TypeInfo& type) {
    const std::size_t start = in_.offset();
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: type.primitiveType = readPrimitiveType(start); break;
      case BinaryType::SystemClass: type.className = in_.lengthPrefixedString(); break;
      case BinaryType::Class: {
        type.className = in_.lengthPrefixedString();
        const std::size_t libraryOffset = in_.offset();
        type.library = library(in_.i32(), libraryOffset);
        break;
      }
      default: break;
    }
  }

  // Short form for another object of a known class: its own id, then the id of an earlier object
  // whose layout it shares. Whether its members have declared types also comes from that layout.
  Node& readClassWithId(std::size_t start) {
    const ObjectId id = in_.i32();
    const ObjectId metadataId = in_.i32();
    const auto layout = layouts_.find(metadataId);
    if (layout == layouts_.end()) {
      throw FormatError(start, "ClassWithId refers to class metadata of object " + std::to_string(metadataId) +
                                   ", which the stream has not defined");
    }
    return addClassObject(layout->second, id, start);
  }

  Node& addClassObject(std::shared_ptr<const ClassLayout> layout, ObjectId id, std::size_t start) {
    const std::size_t count = layout->memberNames.size();
    // Every member value takes at least one byte.
    if (count > in_.remaining()) {
      throw FormatError(start, "the values of " + std::to_string(count) + " members do not fit the stream");
    }
    // Read before the move below, which leaves layout empty.
    const bool typed = layout->typed;
    // Starts with no values. store appends them one by one as the main loop reaches them.
    Node& node = graph_.addClass(std::move(layout), std::vector<Value>(), id);
    registerObject(id, node, start);
    ClassObject& object = *node.asClass();
    // The type list belongs to the layout held by the node, so the pointer outlives the frame.
    // Taking it from the moved parameter would not work.
    pushFrame(Frame{&node, count, typed ? &object.layout->memberTypes : nullptr, nullptr}, start);
    return node;
  }

  // --- strings and arrays -------------------------------------------------------------

  Node& readString(std::size_t start) {
    const ObjectId id = in_.i32();
    Node& node = graph_.addString(in_.lengthPrefixedString(), id);
    registerObject(id, node, start);
    return node;
  }

  Node& readArraySinglePrimitive(std::size_t start) {
    const ObjectId id = in_.i32();
    const std::int32_t length = readLength(start);
    // The offset passed is that of the type byte itself, so an invalid type is reported there
    // rather than at the start of the record.
    const PrimitiveType type = readPrimitiveType(in_.offset());
    return addArray(Array{ArrayKind::Single, {length}, {0}, TypeInfo::primitive(type), {}}, id, start);
  }

  Node& readArraySingle(std::size_t start, TypeInfo elementType) {
    const ObjectId id = in_.i32();
    const std::int32_t length = readLength(start);
    return addArray(Array{ArrayKind::Single, {length}, {0}, std::move(elementType), {}}, id, start);
  }

  Node& readBinaryArray(std::size_t start) {
    const ObjectId id = in_.i32();
    const std::uint8_t shapeCode = in_.u8();
    if (shapeCode > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
      throw FormatError(start, "invalid array shape " + std::to_string(shapeCode));
    }
    const auto shape = static_cast<BinaryArrayType>(shapeCode);
    Array array;
    array.kind = arrayKindOf(shape);
    const std::int32_t rank = in_.i32();
    const bool oneDimensional = array.kind != ArrayKind::Rectangular;
    // Only rectangular arrays may have several dimensions. The upper limit also bounds the two
    // loops below, which run once per dimension.
    if (rank < 1 || rank > wire::kMaxRank || (oneDimensional && rank != 1)) {
      throw FormatError(start, "invalid array rank " + std::to_string(rank));
    }
    for (std::int32_t i = 0; i < rank; ++i) array.lengths.push_back(readLength(start));
    // Shapes without bounds in the stream get zeros, so lowerBounds always has as many entries as
    // lengths.
    for (std::int32_t i = 0; i < rank; ++i) array.lowerBounds.push_back(isOffsetArray(shape) ? in_.i32() : 0);
    array.elementType.binaryType = readBinaryType();
    readAdditionalInfo(array.elementType);
    return addArray(std::move(array), id, start);
  }

  std::int32_t readLength(std::size_t start) {
    const std::int32_t length = in_.i32();
    if (length < 0) throw FormatError(start, "negative array length " + std::to_string(length));
    return length;
  }

  Node& addArray(Array array, ObjectId id, std::size_t start) {
    std::size_t count = 1;
    // The slot count is the product of all lengths: 3 by 4 gives 12, and any zero length gives 0.
    for (std::int32_t length : array.lengths) count = saturatingProduct(count, static_cast<std::size_t>(length));
    // Only primitives can be checked against the bytes left: 1000 Int32 values need 4000. Other
    // arrays may legally be far longer than the stream, since a few bytes can stand for a long run
    // of nulls.
    if (array.elementType.binaryType == BinaryType::Primitive &&
        saturatingProduct(count, wire::minimumSize(array.elementType.primitiveType)) > in_.remaining()) {
      throw FormatError(start, "an array of " + std::to_string(count) + " primitives does not fit the stream");
    }
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw FormatError(start, "an array of " + std::to_string(count) + " elements is larger than any array may be");
    }
    Node& node = graph_.addArray(std::move(array), id);
    registerObject(id, node, start);
    Array& stored = *node.asArray();
    // Points at the element type inside the stored node. The one in the parameter has been moved
    // away.
    pushFrame(Frame{&node, count, nullptr, &stored.elementType}, start);
    return node;
  }

  // --- bookkeeping --------------------------------------------------------------------

  void registerObject(ObjectId id, Node& node, std::size_t start) {
    // Runs before any slot of the object is read, so a repeated id ends the read early.
    if (id == 0) throw FormatError(start, "object id 0 is not valid");
    if (!objects_.emplace(id, &node).second) {
      throw FormatError(start, "object id " + std::to_string(id) + " is defined twice");
    }
  }

  void pushFrame(Frame frame, std::size_t start) {
    // Objects without members and empty arrays are already complete. They take no place on the
    // stack and do not count towards the depth.
    if (frame.done()) return;
    // A parent whose last slot holds the nested object still counts, because it is popped only
    // after it is back on top. With a limit of 2, a third open object is refused.
    if (stack_.size() >= limits_.maxDepth) {
      throw FormatError(start, "objects are nested more than " + std::to_string(limits_.maxDepth) + " deep");
    }
    stack_.push_back(frame);
  }

  void resolveReferences() {
    for (const Fixup& fixup : fixups_) {
      const auto target = objects_.find(fixup.id);
      if (target == objects_.end()) {
        throw FormatError(fixup.offset,
                          "reference to object " + std::to_string(fixup.id) + ", which the stream never defines");
      }
      // Replaces the null stored when the reference was read. Objects that refer to each other in
      // a circle work too, since every node exists by now.
      slotOf(*fixup.owner, fixup.index) = Value(*target->second);
    }
  }

  ByteReader in_;
  ReadLimits limits_;
  // Values counted so far against maxSlots, where a run of nulls adds one.
  std::size_t slotsUsed_ = 0;
  ObjectId rootId_ = 0;
  Graph graph_;
  // Plain pointers to nodes that graph_ owns, used to find duplicate ids, reference targets and
  // the root.
  std::unordered_map<ObjectId, Node*> objects_;
  // Keyed by the id of the object whose record spelled the class out, not by class name.
  std::unordered_map<ObjectId, std::shared_ptr<const ClassLayout>> layouts_;
  std::unordered_map<std::int32_t, LibraryName> libraries_;
  std::vector<Fixup> fixups_;
  std::vector<Frame> stack_;
};

}  // namespace

// The reader lives only for this call, so a failure drops the half-built graph with it and the
// caller gets just the message, which begins with the byte offset for a malformed stream.
Result read(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  try {
    return Result(StreamReader(bytes, limits).run());
  } catch (const FormatError& error) {
    return Result::failure(error.what());
  } catch (const std::bad_alloc&) {
    return Result::failure("not enough memory to read the stream");
  }
}

}  // namespace pz::nrbf
