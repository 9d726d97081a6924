#pragma once
// Little-endian byte cursor and byte sink for the record stream. Internal to engine/serial.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pz::nrbf::wire {

/// A malformed stream: what is wrong and the byte offset where it was found.
class FormatError : public std::runtime_error {
 public:
  FormatError(std::size_t offset, const std::string& what)
      : std::runtime_error("byte " + std::to_string(offset) + ": " + what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

/// Reads little-endian values from a byte span. Every read checks the bytes left first and
/// throws FormatError instead of reading past the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return bytes_.size() - offset_; }

  /// Throws unless at least `count` bytes are left; `what` names the data for the message.
  void require(std::size_t count, std::string_view what) const;

  std::uint8_t u8();
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(unsignedLE(2)); }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(unsignedLE(4)); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::uint64_t u64() { return unsignedLE(8); }
  std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
  float f32();
  double f64();

  /// A string prefixed by its UTF-8 byte count in 7-bit groups (at most 5 bytes, < 2^31).
  std::string lengthPrefixedString();
  /// One UTF-8 encoded character (1 to 4 bytes), as a code point.
  char32_t utf8Char();

 private:
  std::uint64_t unsignedLE(std::size_t size);
  std::uint32_t stringLength();

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

/// Appends little-endian values to a byte vector.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
  void u16(std::uint16_t v) { unsignedLE(v, 2); }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) { unsignedLE(v, 4); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void u64(std::uint64_t v) { unsignedLE(v, 8); }
  void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
  void f32(float v);
  void f64(double v);

  /// Byte count in 7-bit groups, then the bytes. The caller keeps text below 2^31 bytes.
  void lengthPrefixedString(std::string_view text);
  /// A code point as UTF-8; the caller passes a Unicode scalar value.
  void utf8Char(char32_t codePoint);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  void unsignedLE(std::uint64_t v, std::size_t size);

  std::vector<std::uint8_t> bytes_;
};

/// True for a Unicode scalar value (not a surrogate, at most U+10FFFF).
bool isScalarValue(char32_t codePoint);
/// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view text);

}  // namespace pz::nrbf::wire
