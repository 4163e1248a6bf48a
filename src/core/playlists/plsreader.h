#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "database/workspace.h"
#include "playlists/containerread.h"

namespace trackfold {

// Hands the entries of a PLS text to `entry`: the values of keys "File1" … "FileN" of section
// "playlist", N being its "NumberOfEntries" (0 when missing or not a number). The text is read by
// the settings file's rules, so section and key names match in any letter case. A key that is
// missing is passed over: its entry would be the empty name, which names no file.
void ParsePls(std::string_view bytes, const PlaylistEntryAction& entry);

// The settings reader works on the whole text, so a PLS file is read whole; a larger one (far
// beyond any playlist) reads as empty rather than filling the memory.
inline constexpr std::size_t kMaxPlsFileSize = 64 * 1024 * 1024;

// Reads the PLS file `fileName` (resolved against the current directory) while it is marked as
// being read. A file that cannot be read, is larger than kMaxPlsFileSize, or is already being
// read or would nest too deep, reads as empty. Each entry asks the reader for its key, which
// scans the text, so a playlist of n entries costs n passes over it.
void ReadPls(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry);

}  // namespace trackfold
