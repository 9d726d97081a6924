/*
 * Turns an in-memory object graph into the bytes of an MS-NRBF stream, or into an error text when
 * the graph breaks a rule of the format. The root gets the first id and goes on a queue; after the
 * header, the queue is drained one record at a time, and writing a record may queue further nodes.
 * Ids, library records and class shapes are remembered as they are written, so later uses refer
 * back to them. Checks run before the steps that rely on them, and a failed one ends the pass by
 * exception, discarding the partial output.
 */
#include "engine/serial/nrbf_writer.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/serial/nrbf_bytes.h"
#include "engine/serial/nrbf_format.h"

namespace pz::nrbf {
namespace {

using wire::BinaryArrayType;
using wire::RecordType;

/// A graph that cannot be written; caught in write().
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Measured in UTF-8 bytes, as std::string::size() is, not in characters.
constexpr std::size_t kMaxStringBytes = std::numeric_limits<std::int32_t>::max();

std::string primitiveName(PrimitiveType type) {
  // Indexed by the numeric type code, so the "?" at 0 and 4 keep the other names in place: Decimal
  // is code 5 and sits at index 5.
  static constexpr const char* kNames[] = {"?",      "Boolean", "Byte",   "Char",  "?",      "Decimal",  "Double",
                                           "Int16",  "Int32",   "Int64",  "SByte", "Single", "TimeSpan", "DateTime",
                                           "UInt16", "UInt32",  "UInt64", "Null",  "String"};
  const auto code = static_cast<std::size_t>(type);
  return code < std::size(kNames) ? kNames[code] : "?";
}

/// Product of non-negative lengths, saturating at the largest size_t.
std::size_t elementCount(const std::vector<std::int32_t>& lengths) {
  // Starting at 1 makes {3, 4} give 12. An empty list would give 1, but checkArray rejects rank 0
  // first.
  std::size_t count = 1;
  for (std::int32_t length : lengths) {
    const auto factor = static_cast<std::size_t>(length);
    if (factor == 0) return 0;
    // Dividing before multiplying detects overflow without causing it. With a 64-bit size_t, three
    // lengths of 2147483647 saturate at the third factor instead of wrapping to a small count that
    // might match.
    count = count > std::numeric_limits<std::size_t>::max() / factor ? std::numeric_limits<std::size_t>::max()
                                                                     : count * factor;
  }
  return count;
}

/// Where a value sits, for error messages.
struct Place {
  // Held by reference to avoid copying a string per slot, so the owner's name must outlive the
  // Place; the message text is built only when an error is raised.
  const std::string& owner;
  std::size_t index;

  std::string describe() const { return owner + " slot " + std::to_string(index); }
};

/// One pass over one graph. Every class object and array becomes a top-level record taken
/// from a queue, so writing never recurses, whatever the graph's depth or cycles.
class StreamWriter {
 public:
  explicit StreamWriter(const Graph& graph) {
    if (!graph.root()) throw WriteError("the graph has no root");
    // Node addresses serve as identity throughout the pass, so the graph must stay alive and
    // unchanged until run() returns.
    for (const Node& node : graph.nodes()) owned_.insert(&node);
    root_ = graph.root();
    if (!owned_.contains(root_)) throw WriteError("the root is not a node of the graph");
  }

  std::vector<std::uint8_t> run() {
    // The header carries the root's id, so the root is scheduled before anything is written.
    const ObjectId rootId = schedule(*root_);
    writeHeader(rootId);
    // writeNode may append to the queue while this loop runs. It still ends on cyclic graphs,
    // because schedule queues a node only when it first gets an id.
    while (!queue_.empty()) {
      const Node* node = queue_.front();
      queue_.pop_front();
      writeNode(*node);
    }
    out_.u8(static_cast<std::uint8_t>(RecordType::MessageEnd));
    return out_.take();
  }

 private:
  // --- ids ----------------------------------------------------------------------------

  ObjectId newId() {
    // Stopping at the largest id keeps the increment below from overflowing a signed integer.
    // Objects, strings and libraries all draw from this one counter.
    if (nextId_ == std::numeric_limits<ObjectId>::max()) throw WriteError("too many objects for one stream");
    return nextId_++;
  }

  /// Gives a class object or array its id and queues it, the first time it is met.
  ObjectId schedule(const Node& node) {
    // If two members point at one array, the first call assigns, say, id 2 and queues it; the
    // second finds the entry and returns 2, so two references share a single record.
    const auto [entry, added] = ids_.try_emplace(&node, 0);
    if (added) {
      entry->second = newId();
      queue_.push_back(&node);
    }
    return entry->second;
  }

  void writeHeader(ObjectId rootId) {
    out_.u8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    out_.i32(rootId);
    out_.i32(wire::kHeaderId);
    out_.i32(wire::kMajorVersion);
    out_.i32(wire::kMinorVersion);
  }

  void writeNode(const Node& node) {
    // The lookup cannot miss, since nodes enter the queue only through schedule, which records
    // their id.
    const ObjectId id = ids_.at(&node);
    // A string arrives here only as the root; strings met in slots are written in place by
    // writeRecordValue.
    if (const std::string* text = node.asString()) {
      writeStringRecord(id, *text);
    } else if (const ClassObject* object = node.asClass()) {
      writeClass(id, *object);
    } else {
      writeArray(id, *node.asArray());
    }
  }

  // --- libraries ----------------------------------------------------------------------

  /// Id of the library, writing its BinaryLibrary record the first time.
  std::int32_t libraryId(const std::string& name) {
    // Looked up by text rather than by pointer, so separate LibraryName objects with equal names
    // share one record.
    const auto found = libraryIds_.find(name);
    if (found != libraryIds_.end()) return found->second;
    checkText(name, "library name");
    const std::int32_t id = newId();
    libraryIds_.emplace(name, id);
    // The record goes straight into the output, so this method may only be called between records,
    // never halfway through one.
    out_.u8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    out_.i32(id);
    out_.lengthPrefixedString(name);
    return id;
  }

  void writeLibraryOf(const TypeInfo& type) {
    // Called for its side effect; the id is looked up again later. The dereference relies on
    // checkType having rejected a Class type without a library.
    if (type.binaryType == BinaryType::Class) libraryId(*type.library);
  }

  // --- classes ------------------------------------------------------------------------

  void writeClass(ObjectId id, const ClassObject& object) {
    if (!object.layout) throw WriteError("a class object has no layout");
    const ClassLayout& layout = *object.layout;
    // Runs for each object, even when its layout is already known, because the number of values
    // belongs to the object and not to the layout.
    checkLayout(layout, object);
    // Layouts are matched by address, so equal but separate layouts each get full metadata. If
    // objects 1 and 4 share a layout, object 4 is written as ClassWithId with ids 4 and 1.
    const auto known = layoutIds_.find(&layout);
    if (known != layoutIds_.end()) {
      out_.u8(static_cast<std::uint8_t>(RecordType::ClassWithId));
      out_.i32(id);
      out_.i32(known->second);
    } else {
      writeClassMetadata(id, layout);
      layoutIds_.emplace(&layout, id);
    }
    for (std::size_t i = 0; i < object.values.size(); ++i) {
      // An untyped layout may have an empty memberTypes, so it is not indexed; the null type makes
      // writeSlot use self-describing records.
      const TypeInfo* type = layout.typed ? &layout.memberTypes[i] : nullptr;
      writeSlot(object.values[i], type, Place{layout.name, i});
    }
  }

  void checkLayout(const ClassLayout& layout, const ClassObject& object) {
    const std::size_t count = layout.memberNames.size();
    // The loops over values index memberTypes by the same position, which is valid only when these
    // counts agree.
    if (object.values.size() != count || (layout.typed && layout.memberTypes.size() != count)) {
      throw WriteError("class " + layout.name + ": member, type and value counts differ");
    }
    if (layout.typed) {
      for (const TypeInfo& type : layout.memberTypes) checkType(type, layout.name);
    }
  }

  void writeClassMetadata(ObjectId id, const ClassLayout& layout) {
    // Library records for the class and its member types must be out before the class record
    // begins, as they cannot be nested inside it.
    const std::int32_t ownLibrary = layout.library ? libraryId(*layout.library) : 0;
    if (layout.typed) {
      for (const TypeInfo& type : layout.memberTypes) writeLibraryOf(type);
    }
    // A library and member types are independent choices, giving four record kinds; a class with a
    // library but no types becomes ClassWithMembers.
    const RecordType record =
        layout.library
            ? (layout.typed ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers)
            : (layout.typed ? RecordType::SystemClassWithMembersAndTypes : RecordType::SystemClassWithMembers);
    out_.u8(static_cast<std::uint8_t>(record));
    out_.i32(id);
    checkText(layout.name, "class name");
    out_.lengthPrefixedString(layout.name);
    out_.i32(static_cast<std::int32_t>(layout.memberNames.size()));
    for (const std::string& name : layout.memberNames) {
      checkText(name, "member name");
      out_.lengthPrefixedString(name);
    }
    if (layout.typed) {
      // All type bytes come first, then all the extra details. For an Int32 and a String member
      // that is 0, 1 and then 8, since String has no details.
      for (const TypeInfo& type : layout.memberTypes) out_.u8(static_cast<std::uint8_t>(type.binaryType));
      for (const TypeInfo& type : layout.memberTypes) writeAdditionalInfo(type);
    }
    // The class's own library id closes the metadata; system classes omit it, and their record
    // kind tells the reader so.
    if (layout.library) out_.i32(ownLibrary);
  }

  void checkType(const TypeInfo& type, const std::string& owner) {
    const bool needsPrimitive =
        type.binaryType == BinaryType::Primitive || type.binaryType == BinaryType::PrimitiveArray;
    if (needsPrimitive && !isInlinePrimitive(type.primitiveType)) {
      throw WriteError(owner + ": a primitive type tag is not a storable primitive");
    }
    if (type.binaryType == BinaryType::Class && !type.library) {
      throw WriteError(owner + ": class type " + type.className + " has no library");
    }
    // An enum can hold a number outside its named values, and writeAdditionalInfo would silently
    // write no details for one.
    if (static_cast<std::uint8_t>(type.binaryType) > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      throw WriteError(owner + ": invalid binary type");
    }
  }

  void writeAdditionalInfo(const TypeInfo& type) {
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: out_.u8(static_cast<std::uint8_t>(type.primitiveType)); break;
      case BinaryType::SystemClass:
        checkText(type.className, "type name");
        out_.lengthPrefixedString(type.className);
        break;
      case BinaryType::Class:
        checkText(type.className, "type name");
        out_.lengthPrefixedString(type.className);
        // Relies on writeLibraryOf having registered this library before the current record was
        // started; otherwise at() would throw.
        out_.i32(libraryIds_.at(*type.library));
        break;
      default: break;
    }
  }

  // --- arrays -------------------------------------------------------------------------

  void writeArray(ObjectId id, const Array& array) {
    // Must come first: the code below dereferences the element type's library and reads the first
    // length.
    checkArray(array);
    writeLibraryOf(array.elementType);
    const bool zeroBased =
        std::all_of(array.lowerBounds.begin(), array.lowerBounds.end(), [](std::int32_t bound) { return bound == 0; });
    const BinaryType elementKind = array.elementType.binaryType;
    // The compact single-array records have no room for lower bounds or a shape. Other cases, such
    // as a jagged array or one of Class elements, take the general BinaryArray form.
    const bool simple = array.kind == ArrayKind::Single && zeroBased;
    if (simple && elementKind == BinaryType::Primitive) {
      writeArrayInfo(RecordType::ArraySinglePrimitive, id, array);
      out_.u8(static_cast<std::uint8_t>(array.elementType.primitiveType));
    } else if (simple && elementKind == BinaryType::Object) {
      writeArrayInfo(RecordType::ArraySingleObject, id, array);
    } else if (simple && elementKind == BinaryType::String) {
      writeArrayInfo(RecordType::ArraySingleString, id, array);
    } else {
      writeBinaryArrayHeader(id, array, zeroBased);
    }
    writeElements(array);
  }

  void checkArray(const Array& array) {
    const std::size_t rank = array.rank();
    if (rank < 1 || rank > static_cast<std::size_t>(wire::kMaxRank) || array.lowerBounds.size() != rank ||
        (array.kind != ArrayKind::Rectangular && rank != 1)) {
      throw WriteError("an array has an invalid rank or lower bounds");
    }
    // Must precede elementCount, where a negative length would convert to a huge unsigned factor.
    if (std::any_of(array.lengths.begin(), array.lengths.end(), [](std::int32_t n) { return n < 0; })) {
      throw WriteError("an array has a negative length");
    }
    // size() counts nulls inside runs too, so a long, mostly null array still has to match its
    // declared lengths.
    if (elementCount(array.lengths) != array.elements.size()) {
      throw WriteError("an array's lengths do not match its element count");
    }
    checkType(array.elementType, "array");
  }

  void writeArrayInfo(RecordType record, ObjectId id, const Array& array) {
    out_.u8(static_cast<std::uint8_t>(record));
    out_.i32(id);
    out_.i32(array.lengths.front());
  }

  void writeBinaryArrayHeader(ObjectId id, const Array& array, bool zeroBased) {
    auto shape = static_cast<std::uint8_t>(array.kind == ArrayKind::Single   ? BinaryArrayType::Single
                                           : array.kind == ArrayKind::Jagged ? BinaryArrayType::Jagged
                                                                             : BinaryArrayType::Rectangular);
    // In the format's numbering each offset shape is three above its plain one: Rectangular 2
    // becomes RectangularOffset 5. Only the offset shapes are followed by lower bounds.
    if (!zeroBased) shape += static_cast<std::uint8_t>(BinaryArrayType::SingleOffset);  // the offset twin
    out_.u8(static_cast<std::uint8_t>(RecordType::BinaryArray));
    out_.i32(id);
    out_.u8(shape);
    out_.i32(static_cast<std::int32_t>(array.rank()));
    for (std::int32_t length : array.lengths) out_.i32(length);
    if (!zeroBased) {
      for (std::int32_t bound : array.lowerBounds) out_.i32(bound);
    }
    out_.u8(static_cast<std::uint8_t>(array.elementType.binaryType));
    writeAdditionalInfo(array.elementType);
  }

  void writeElements(const Array& array) {
    const std::string owner = "array";
    // Primitive elements are bare values with no record tags, so a null among them cannot be
    // expressed and writeRaw rejects it.
    if (array.elementType.binaryType == BinaryType::Primitive) {
      for (std::size_t i = 0; i < array.elements.size(); ++i) {
        writeRaw(array.elements[i], array.elementType.primitiveType, Place{owner, i});
      }
      return;
    }
    std::size_t i = 0;
    while (i < array.elements.size()) {
      // A whole run is consumed in one step, so the work follows the stored entries and runs, not
      // the declared length.
      const std::size_t nulls = array.elements.nullsFrom(i);
      if (nulls > 0) {
        writeNullRun(nulls);
        i += nulls;
      } else {
        writeRecordValue(array.elements[i], Place{owner, i});
        ++i;
      }
    }
  }

  /// Nulls as .NET writes them: one ObjectNull, or a counted run.
  void writeNullRun(std::size_t count) {
    if (count == 1) {
      out_.u8(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count < 256) {
      // The short form has a one-byte count, so it ends at 255; a run of 300 takes the form with a
      // four-byte count.
      out_.u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
      out_.u8(static_cast<std::uint8_t>(count));
    } else {
      out_.u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
      out_.i32(static_cast<std::int32_t>(count));
    }
  }

  // --- values -------------------------------------------------------------------------

  /// A member value: raw bytes for a declared primitive, otherwise a record.
  void writeSlot(const Value& value, const TypeInfo* type, const Place& place) {
    if (type && type->binaryType == BinaryType::Primitive) {
      writeRaw(value, type->primitiveType, place);
    } else if (value.isNull()) {
      // Nulls in class members get one record each; only array elements are merged into runs.
      out_.u8(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else {
      writeRecordValue(value, place);
    }
  }

  /// A non-null value as a self-describing record.
  void writeRecordValue(const Value& value, const Place& place) {
    // A primitive in a slot not declared primitive, such as an Int32 in an Object member, carries
    // its own type byte ahead of the raw value.
    if (const auto type = value.primitiveType()) {
      out_.u8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
      out_.u8(static_cast<std::uint8_t>(*type));
      writeRaw(value, *type, place);
      return;
    }
    const Node* node = value.node();
    // Membership is tested on the pointer alone, before the node is read.
    if (!owned_.contains(node)) throw WriteError(place.describe() + ": refers to a node of another graph");
    if (const std::string* text = node->asString()) {
      const auto known = ids_.find(node);
      // The first use of a string writes its text in place under a new id; later uses of the same
      // node become references. Equal texts in different nodes stay separate.
      if (known == ids_.end()) {
        const ObjectId id = newId();
        ids_.emplace(node, id);
        writeStringRecord(id, *text);
        return;
      }
      writeReference(known->second);
      return;
    }
    // This may point forward: the id is fixed now, while the object's record follows when its turn
    // in the queue comes.
    writeReference(schedule(*node));
  }

  void writeReference(ObjectId id) {
    out_.u8(static_cast<std::uint8_t>(RecordType::MemberReference));
    out_.i32(id);
  }

  void writeStringRecord(ObjectId id, const std::string& text) {
    checkText(text, "string");
    out_.u8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    out_.i32(id);
    out_.lengthPrefixedString(text);
  }

  /// The raw bytes of a primitive; the value must hold exactly that type.
  void writeRaw(const Value& value, PrimitiveType type, const Place& place) {
    // Null and node references have no primitive type, so they fail here as well, which makes the
    // dereferences below valid. Nothing is converted: an Int16 in an Int32 slot is an error.
    if (value.primitiveType() != type) {
      throw WriteError(place.describe() + ": value is not of type " + primitiveName(type));
    }
    switch (type) {
      case PrimitiveType::Boolean: out_.u8(*value.asBool() ? 1 : 0); break;
      case PrimitiveType::Byte: out_.u8(*value.asByte()); break;
      case PrimitiveType::SByte: out_.i8(*value.asSByte()); break;
      case PrimitiveType::Char: writeChar(value.asChar()->codePoint, place); break;
      case PrimitiveType::Int16: out_.i16(*value.asInt16()); break;
      case PrimitiveType::UInt16: out_.u16(*value.asUInt16()); break;
      case PrimitiveType::Int32: out_.i32(*value.asInt32()); break;
      case PrimitiveType::UInt32: out_.u32(*value.asUInt32()); break;
      case PrimitiveType::Int64: out_.i64(*value.asInt64()); break;
      case PrimitiveType::UInt64: out_.u64(*value.asUInt64()); break;
      case PrimitiveType::Single: out_.f32(*value.asSingle()); break;
      case PrimitiveType::Double: out_.f64(*value.asDouble()); break;
      case PrimitiveType::TimeSpan: out_.i64(value.asTimeSpan()->ticks); break;
      case PrimitiveType::DateTime: writeDateTime(*value.asDateTime(), place); break;
      case PrimitiveType::Decimal: writeDecimal(*value.asDecimal(), place); break;
      default: throw WriteError(place.describe() + ": not a storable primitive");
    }
  }

  void writeChar(char32_t codePoint, const Place& place) {
    // Surrogate code points, U+D800 to U+DFFF, are not scalar values and have no valid UTF-8
    // encoding.
    if (!wire::isScalarValue(codePoint)) throw WriteError(place.describe() + ": Char is not a Unicode scalar value");
    out_.utf8Char(codePoint);
  }

  void writeDateTime(const DateTime& time, const Place& place) {
    const auto ticks = static_cast<std::uint64_t>(time.ticks);
    // Ticks and kind share one 64-bit word, so ticks must not reach the kind's bits, and the kind
    // must fit in two bits, hence at most 3.
    if (time.ticks < 0 || ticks > wire::kDateTimeTicksMask || time.kind > 3) {
      throw WriteError(place.describe() + ": DateTime ticks or kind out of range");
    }
    out_.u64(ticks | (std::uint64_t{time.kind} << wire::kDateTimeKindShift));
  }

  void writeDecimal(std::string_view text, const Place& place) {
    // Syntax is checked before range, so the range test only ever receives well-formed decimal
    // text.
    if (!wire::isDecimalText(text)) throw WriteError(place.describe() + ": Decimal text is not a decimal number");
    if (!wire::isDecimalInRange(text)) throw WriteError(place.describe() + ": Decimal is outside a Decimal's range");
    out_.lengthPrefixedString(text);
  }

  static void checkText(const std::string& text, const char* what) {
    if (text.size() > kMaxStringBytes) throw WriteError(std::string(what) + " is too long for the format");
    if (!wire::isUtf8(text)) throw WriteError(std::string(what) + " is not valid UTF-8");
  }

  const Node* root_ = nullptr;
  std::unordered_set<const Node*> owned_;
  // Ids given so far. For class objects and arrays an entry means queued or written; for a string
  // met in a slot it means its record is being or has been written.
  std::unordered_map<const Node*, ObjectId> ids_;
  std::deque<const Node*> queue_;
  std::unordered_map<std::string, std::int32_t> libraryIds_;
  // Maps a layout to the id of the first object written with it, whose record holds the metadata.
  std::unordered_map<const ClassLayout*, ObjectId> layoutIds_;
  // Starts at 1 because 0 means "no id".
  ObjectId nextId_ = 1;
  wire::ByteWriter out_;
};

}  // namespace

// Format errors and memory exhaustion come back as text beside an empty byte vector; exceptions of
// other types pass through to the caller.
WriteResult write(const Graph& graph) {
  try {
    return WriteResult{StreamWriter(graph).run(), {}};
  } catch (const WriteError& error) {
    return WriteResult{{}, error.what()};
  } catch (const std::bad_alloc&) {
    return WriteResult{{}, "not enough memory to write the stream"};
  }
}

}  // namespace pz::nrbf
