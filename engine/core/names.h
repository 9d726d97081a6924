#pragma once
// Names read from files (content, level files, scripts) that the engine joins to one of its
// folders. A name must stay inside the folder it is joined to: a separator, a ".." or an
// absolute path would let a file point the game at any file on the machine.

#include <string>
#include <string_view>

namespace pz {

/// True for one plain file name: not empty, not "." or "..", and no '/', '\\' or NUL in it.
bool isPlainName(std::string_view name);
/// True for a relative path of plain names joined by single '/' ("Worlds/Menu").
bool isPlainPath(std::string_view path);
/// The reason a name is refused, for error lines: "\"../x\" is not a plain name".
std::string notPlainName(std::string_view name);

}  // namespace pz
