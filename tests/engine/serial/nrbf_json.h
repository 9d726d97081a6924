#pragma once
// Converts a decoded NRBF graph to JSON in the convention of the sample files:
// class objects as {"__class__", "__library__", member: value...}, arrays as lists
// (rectangular arrays nested by dimension), strings inline every time, a class object or
// array met a second time (depth first, members in order) as {"__ref__": id}, and Decimal,
// DateTime and TimeSpan as {"__type__": ...} objects.

#include <nlohmann/json.hpp>

#include "engine/serial/nrbf_value.h"

namespace pz::nrbf::test {

/// The JSON form of the graph's root (null for an empty graph). Iterative, so deep chains
/// of references do not exhaust the stack.
nlohmann::json toJson(const Graph& graph);

/// The JSON form of one primitive or null value (nodes are not expanded; they give null).
nlohmann::json primitiveToJson(const Value& value);

}  // namespace pz::nrbf::test
