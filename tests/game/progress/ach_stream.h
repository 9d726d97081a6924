#pragma once
// Achievement files built byte by byte, independently of the game's writer, for the save-file
// tests: the four-record stream of an achData, with a chosen library name, class name and members.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pz::test {

inline const std::string kGameLibrary = "Plimzot, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

inline const std::vector<std::string>& achMemberNames() {
  static const std::vector<std::string> names = {
      "ach_Settings", "ach_30mins", "ach_hour",       "ach_500obj",
      "ach_1000obj",  "ach_hacker", "ach_use_editor", "ach_better_with_friends"};
  return names;
}

struct StreamBuilder {
  std::vector<std::uint8_t> bytes;
  StreamBuilder& byte(std::uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  StreamBuilder& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  StreamBuilder& str(const std::string& s) {
    std::size_t n = s.size();
    do {
      std::uint8_t b = n & 0x7f;
      n >>= 7;
      if (n) b |= 0x80;
      bytes.push_back(b);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
};

/// The stream of one boolean-member class: header, library, class with members and types, end.
inline std::vector<std::uint8_t> boolClassStream(const std::vector<bool>& values,
                                                 const std::string& library = kGameLibrary,
                                                 const std::string& className = "achData",
                                                 const std::vector<std::string>& names = achMemberNames()) {
  StreamBuilder s;
  s.byte(0x00).i32(1).i32(-1).i32(1).i32(0);  // header: root 1, header id -1, version 1.0
  s.byte(0x0C).i32(2).str(library);           // library 2
  s.byte(0x05).i32(1).str(className).i32(static_cast<std::int32_t>(names.size()));
  for (const std::string& n : names) s.str(n);
  for (std::size_t i = 0; i < names.size(); ++i) s.byte(0);  // binary type: primitive
  for (std::size_t i = 0; i < names.size(); ++i) s.byte(1);  // primitive type: boolean
  s.i32(2);
  for (bool v : values) s.byte(v ? 1 : 0);
  s.byte(0x0B);
  return s.bytes;
}

/// The achievement stream of eight flags in file order.
inline std::vector<std::uint8_t> achStream(const std::array<bool, 8>& flags,
                                           const std::string& library = kGameLibrary) {
  return boolClassStream(std::vector<bool>(flags.begin(), flags.end()), library);
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pz::test
