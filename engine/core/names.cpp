/*
 * A path passes only if each piece between slashes passes the single-name test, so leading,
 * trailing and doubled slashes fail on an empty piece.
 */
#include "engine/core/names.h"

namespace pz {

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length keeps the NUL in the searched set.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool isPlainPath(std::string_view path) {
  if (path.empty()) return false;
  for (;;) {
    const auto slash = path.find('/');
    if (!isPlainName(path.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

std::string notPlainName(std::string_view name) {
  return "\"" + std::string(name) + "\" is not a plain name (no folders, no \"..\", no absolute path)";
}

}  // namespace pz
