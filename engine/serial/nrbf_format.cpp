/*
 * Helpers for the record stream: lower bounds on primitive sizes, record names for error messages,
 * and checks of decimal numbers kept as text. The two decimal checks go in order, since
 * isDecimalInRange assumes text that isDecimalText has accepted.
 */
#include "engine/serial/nrbf_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace pz::nrbf::wire {

// The result serves as a lower bound, so it must never exceed the real size, or valid arrays would
// be refused. Variable-length types therefore count as 1.
std::size_t minimumSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::DateTime:
    case PrimitiveType::TimeSpan: return 8;
    default: return 1;
  }
}

std::string recordName(std::uint8_t recordType) {
  // Indexed by the record code, so positions matter. The empty entries hold the unassigned codes
  // 18 to 20, which are reported as unknown.
  static constexpr std::array<std::string_view, 23> kNames = {
      "SerializedStreamHeader",
      "ClassWithId",
      "SystemClassWithMembers",
      "ClassWithMembers",
      "SystemClassWithMembersAndTypes",
      "ClassWithMembersAndTypes",
      "BinaryObjectString",
      "BinaryArray",
      "MemberPrimitiveTyped",
      "MemberReference",
      "ObjectNull",
      "MessageEnd",
      "BinaryLibrary",
      "ObjectNullMultiple256",
      "ObjectNullMultiple",
      "ArraySinglePrimitive",
      "ArraySingleObject",
      "ArraySingleString",
      "",
      "",
      "",
      "MethodCall",
      "MethodReturn",
  };
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(recordType));
  if (recordType < kNames.size() && !kNames[recordType].empty()) {
    return std::string(kNames[recordType]) + " (" + code + ")";
  }
  return std::string("unknown record type ") + code;
}

// Strips the sign, the leading digits and the point in turn. "-12.50" passes, while "-", ".5",
// "5." and "1e3" fail.
bool isDecimalText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t digits = 0;
  while (digits < text.size() && isDigit(text[digits])) ++digits;
  if (digits == 0) return false;
  text.remove_prefix(digits);
  if (text.empty()) return true;
  if (text.front() != '.') return false;
  text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Compares digits as text, because the limit does not fit a 64-bit integer. The sign is dropped,
// as the range is symmetric.
bool isDecimalInRange(std::string_view text) {
  static constexpr std::string_view kMax = "79228162514264337593543950335";  // 2^96 - 1
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string_view whole = text.substr(0, point);
  // Without a point both bounds clamp to the end of the text, leaving the fraction empty.
  const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  // With leading zeros gone, more digits means a larger number, and at equal length text order is
  // numeric order. At exactly the limit, a fraction of .4 passes and .5 does not.
  if (whole.size() != kMax.size()) return whole.size() < kMax.size();
  if (whole != kMax) return whole < kMax;
  // At the very top of the range a fraction that rounds up leaves it.
  return fraction.empty() || fraction.front() < '5';
}

}  // namespace pz::nrbf::wire
