#pragma once
// File helpers shared by every writer of player data.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pz {

/// Writes the bytes to a new file beside target, flushes it to disk and renames it over target,
/// so a crash or a full disk never leaves a half-written file. On failure target is untouched,
/// the temporary file is removed and error holds the reason.
bool writeFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string& error);

/// The file writeFileAtomic writes first, beside target.
std::filesystem::path atomicTempOf(const std::filesystem::path& target);

/// Removes the temporary files of writes that a killed run left unfinished, in folder and the
/// folders below it (a few levels deep); returns the files removed. Their targets were never
/// replaced, so nothing is lost.
std::vector<std::filesystem::path> removeLeftoverTemps(const std::filesystem::path& folder);

/// At most the first maxBytes of the file (all of a shorter one), or nothing when it cannot be
/// read (error holds why). For formats that end themselves, where what follows is ignored anyway.
std::optional<std::vector<std::uint8_t>> readFileStart(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                       std::string& error);

/// The whole file, or nothing when it cannot be read (error holds why). Refuses files over maxBytes.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& file, std::string& error,
                                                       std::uintmax_t maxBytes = 64u << 20);

}  // namespace pz
