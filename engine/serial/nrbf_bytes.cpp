/*
 * Moves numbers, strings and characters between raw bytes and C++ values. On the reading side
 * everything goes through require or the checked UTF-8 decoder, and offset_ advances as bytes are
 * consumed, so calls must follow the order of the data. The writing side appends to one vector and
 * mirrors the same encodings.
 */
#include "engine/serial/nrbf_bytes.h"

#include <utf8.h>

#include <bit>
#include <iterator>

namespace pz::nrbf::wire {

bool isScalarValue(char32_t codePoint) { return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF); }

bool isUtf8(std::string_view text) { return ::utf8::is_valid(text.begin(), text.end()); }

// --- ByteReader -------------------------------------------------------------------------

void ByteReader::require(std::size_t count, std::string_view what) const {
  // Compared with what remains rather than as offset_ + count, which could wrap around for a huge
  // count.
  if (count > remaining()) {
    throw FormatError(offset_, "stream ends inside " + std::string(what) + " (needs " + std::to_string(count) +
                                   " bytes, " + std::to_string(remaining()) + " left)");
  }
}

std::uint8_t ByteReader::u8() {
  require(1, "a record");
  return bytes_[offset_++];
}

std::uint64_t ByteReader::unsignedLE(std::size_t size) {
  require(size, "a number");
  std::uint64_t value = 0;
  // The lowest byte comes first: 34 12 gives 0x34 | 0x12 << 8 = 0x1234, whatever the byte order of
  // the machine.
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes_[offset_ + i]} << (8 * i);
  offset_ += size;
  return value;
}

float ByteReader::f32() { return std::bit_cast<float>(u32()); }
double ByteReader::f64() { return std::bit_cast<double>(u64()); }

std::uint32_t ByteReader::stringLength() {
  const std::size_t start = offset_;
  std::uint32_t length = 0;
  for (int group = 0; group < 5; ++group) {
    const std::uint8_t byte = u8();
    // Each byte holds seven bits, lowest group first, and its top bit says that another follows.
    // AC 02 gives 0x2C + (2 << 7) = 300.
    length |= std::uint32_t{byte & 0x7Fu} << (7 * group);
    if ((byte & 0x80) == 0) {
      // The fifth group starts at bit 28, so only its three lowest bits fit below 2^31.
      if (group == 4 && byte > 0x07) break;  // would not fit below 2^31
      return length;
    }
  }
  throw FormatError(start, "string length is not a valid 7-bit encoded number below 2^31");
}

std::string ByteReader::lengthPrefixedString() {
  const std::uint32_t length = stringLength();
  // Checked before the copy is made, so a false length cannot cause an allocation larger than the
  // input.
  require(length, "a string");
  const std::size_t start = offset_;
  // Checked in place by the character reader, which refuses what is not UTF-8; .NET writes
  // every string as UTF-8 (a lone surrogate becomes U+FFFD), so nothing valid is lost.
  const std::size_t end = offset_ + length;
  while (offset_ < end) {
    const std::size_t at = offset_;
    try {
      utf8Char();
    } catch (const FormatError&) {
      throw FormatError(at, "a string is not valid UTF-8");
    }
    // utf8Char is bounded by the stream, not by this string. With length 1 and bytes C3 A9 it
    // reads both and ends one byte past the string.
    if (offset_ > end) throw FormatError(at, "a string is not valid UTF-8: it ends inside a character");
  }
  return std::string(reinterpret_cast<const char*>(bytes_.data() + start), length);
}

char32_t ByteReader::utf8Char() {
  const std::size_t start = offset_;
  require(1, "a record");
  const std::uint8_t* at = bytes_.data() + offset_;
  const std::uint8_t* end = bytes_.data() + bytes_.size();
  try {
    // next advances the local pointer, and offset_ follows only on success, so a failed read
    // leaves the cursor where it was. not_enough_room derives from utf8::exception and must be
    // caught first.
    const char32_t codePoint = ::utf8::next(at, end);
    offset_ = static_cast<std::size_t>(at - bytes_.data());
    return codePoint;
  } catch (const ::utf8::not_enough_room&) {
    throw FormatError(start, "stream ends inside a character");
  } catch (const ::utf8::exception&) {
    throw FormatError(start, "invalid UTF-8 character");
  }
}

// --- ByteWriter -------------------------------------------------------------------------

void ByteWriter::unsignedLE(std::uint64_t v, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
void ByteWriter::f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }

void ByteWriter::lengthPrefixedString(std::string_view text) {
  auto length = static_cast<std::uint32_t>(text.size());
  // Reverse of stringLength: 300 is written as AC, then 300 >> 7 = 2 as 02. An empty text still
  // writes one zero byte.
  while (length >= 0x80) {
    u8(static_cast<std::uint8_t>(length | 0x80));
    length >>= 7;
  }
  u8(static_cast<std::uint8_t>(length));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteWriter::utf8Char(char32_t codePoint) { ::utf8::append(codePoint, std::back_inserter(bytes_)); }

}  // namespace pz::nrbf::wire
