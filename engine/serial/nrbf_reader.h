#pragma once
// Reads one MS-NRBF object graph (a .NET BinaryFormatter stream) from bytes.
//
// The reader is the game's first contact with files a player can edit, so it accepts any
// bytes: it never reads past the buffer, keeps the work and memory it spends in proportion
// to the input, parses without recursion, and answers a malformed stream with a message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "engine/serial/nrbf_value.h"

namespace pz::nrbf {

/// Bounds on what one stream may make the reader build.
struct ReadLimits {
  /// Deepest nesting of objects written inline inside other objects.
  std::size_t maxDepth = 256;
  /// Member and element values, all told. Slots are made only as the stream's own records
  /// fill them (a run of nulls is one entry whatever its length), so memory follows the
  /// records read; this caps it for a stream that is nothing but records.
  std::size_t maxSlots = std::size_t{1} << 22;
};

/// The outcome of read(): a graph, or why the bytes are not a readable stream.
class Result {
 public:
  Result(Graph graph) : outcome_(std::move(graph)) {}
  /// A failure; `message` names the problem and the byte offset where it was found.
  static Result failure(std::string message) { return Result(Failure{std::move(message)}); }

  bool ok() const { return std::holds_alternative<Graph>(outcome_); }
  explicit operator bool() const { return ok(); }

  /// The graph; only when ok().
  const Graph& graph() const& { return std::get<Graph>(outcome_); }
  Graph& graph() & { return std::get<Graph>(outcome_); }
  Graph&& graph() && { return std::get<Graph>(std::move(outcome_)); }

  /// The failure message; empty when ok().
  const std::string& error() const;

 private:
  struct Failure {
    std::string message;
  };
  explicit Result(Failure failure) : outcome_(std::move(failure)) {}

  std::variant<Graph, Failure> outcome_;
};

/// Reads the stream that starts at the first byte: the header record, then records up to and
/// including MessageEnd. Bytes after MessageEnd are ignored, as .NET ignores them. The root
/// is the object the header names. Method call and return streams are refused.
Result read(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace pz::nrbf
