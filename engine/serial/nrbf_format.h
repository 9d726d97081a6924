#pragma once
// Wire-level constants of the MS-NRBF record stream, shared by the reader and the writer.
// Internal to engine/serial.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/serial/nrbf_value.h"

namespace pz::nrbf::wire {

/// Record type tags, the first byte of every record.
enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

/// Array shapes of a BinaryArray record; the offset forms carry lower bounds.
enum class BinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

/// The only stream version there is (major 1, minor 0); the header id .NET writes is -1.
inline constexpr std::int32_t kMajorVersion = 1;
inline constexpr std::int32_t kMinorVersion = 0;
inline constexpr std::int32_t kHeaderId = -1;

/// Most dimensions an array may have (the .NET limit).
inline constexpr std::int32_t kMaxRank = 32;

/// Bits of a DateTime word: the low 62 hold the ticks, the top two the kind.
inline constexpr int kDateTimeKindShift = 62;
inline constexpr std::uint64_t kDateTimeTicksMask = (std::uint64_t{1} << kDateTimeKindShift) - 1;

/// Fewest bytes a primitive of this type takes on the wire (Char and Decimal vary).
std::size_t minimumSize(PrimitiveType type);

/// Record type name for messages, e.g. "BinaryArray (0x07)".
std::string recordName(std::uint8_t recordType);

/// True when `text` is a decimal number as the invariant culture writes one:
/// an optional '-', digits, and optionally '.' followed by digits.
bool isDecimalText(std::string_view text);
/// True when decimal text (isDecimalText) lies within System.Decimal's range, ±(2^96 − 1): .NET
/// rounds away digits past what a Decimal holds but refuses a value too large to hold.
bool isDecimalInRange(std::string_view text);

}  // namespace pz::nrbf::wire
