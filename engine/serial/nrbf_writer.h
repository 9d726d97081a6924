#pragma once
// Writes an object graph as an MS-NRBF stream (the .NET BinaryFormatter format).
//
// The layout follows what .NET itself writes: the header, then the root object, then every
// further class object and array once, each where it is first needed, as its own record
// after the one referring to it; strings inline at their first use; libraries just before
// the first record that needs them; later objects of an already written class as
// ClassWithId records; and MessageEnd. Object ids are assigned afresh: the root is 1 and ids
// count up in the order objects and libraries are met. A class with typed primitive members
// in the game's own library thus comes out as exactly four records: header, BinaryLibrary
// (id 2), ClassWithMembersAndTypes (id 1) and MessageEnd.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/serial/nrbf_value.h"

namespace pz::nrbf {

/// The outcome of write(): the stream bytes, or why the graph cannot be written.
struct WriteResult {
  std::vector<std::uint8_t> bytes;
  /// Empty on success.
  std::string error;

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

/// Serialises the graph from its root. Fails, writing nothing, when the graph is not a
/// well-formed one: no root, a value that does not match its declared primitive type, a
/// member or element count that does not match its layout or lengths, a reference to a
/// node of another graph, or text too long for the format.
WriteResult write(const Graph& graph);

}  // namespace pz::nrbf
