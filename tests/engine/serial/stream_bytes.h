#pragma once
// Builds NRBF byte streams by hand for tests, independent of the codec's own writer.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace pz::nrbf::test {

/// Appends little-endian fields; every method returns *this so records read as one chain.
class StreamBytes {
 public:
  StreamBytes& u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  StreamBytes& raw(std::initializer_list<std::uint8_t> values) {
    bytes_.insert(bytes_.end(), values);
    return *this;
  }
  StreamBytes& i16(std::int16_t v) { return little(static_cast<std::uint16_t>(v), 2); }
  StreamBytes& i32(std::int32_t v) { return little(static_cast<std::uint32_t>(v), 4); }
  StreamBytes& i64(std::int64_t v) { return little(static_cast<std::uint64_t>(v), 8); }
  /// 7-bit length prefix, then the bytes.
  StreamBytes& str(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    do {
      const auto group = static_cast<std::uint8_t>(length & 0x7F);
      length >>= 7;
      u8(length ? static_cast<std::uint8_t>(group | 0x80) : group);
    } while (length);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }

  /// SerializedStreamHeader with the given root id, header id -1, version 1.0.
  StreamBytes& header(std::int32_t rootId = 1) { return u8(0).i32(rootId).i32(-1).i32(1).i32(0); }
  /// BinaryLibrary record.
  StreamBytes& library(std::int32_t id, std::string_view name) { return u8(12).i32(id).str(name); }
  /// BinaryObjectString record.
  StreamBytes& string(std::int32_t id, std::string_view text) { return u8(6).i32(id).str(text); }
  /// MemberReference record.
  StreamBytes& ref(std::int32_t id) { return u8(9).i32(id); }
  StreamBytes& end() { return u8(11); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  operator const std::vector<std::uint8_t>&() const { return bytes_; }
  operator std::span<const std::uint8_t>() const { return bytes_; }

 private:
  StreamBytes& little(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace pz::nrbf::test
