#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// How the audio hashes of a pass were come by.
struct AudioHashCount {
    int hashed = 0;     // files whose audio was read
    int fromCache = 0;  // files whose hash the cache held
};

// The audio hash of every catalogue row's file, by row number (32 bytes; empty for a row whose
// file is missing or holds no audio told apart from its tags), so that rows can be grouped by
// what they sound like whatever their tags say. A file the cache at `cachePath` knows unchanged
// (device, inode, size and modification time) is not read; the cache is written back when it
// changed, holding the files of this table only. No cache with an empty `cachePath`. Nothing
// when the user stopped the pass.
std::optional<std::vector<std::string>> RowAudioHashes(const Workspace& ws, UserInterface& ui,
                                                       const std::string& cachePath,
                                                       AudioHashCount* count = nullptr);

// The size of a row's file, 0 when it has none.
std::uint64_t RowFileSize(const Workspace& ws, int row);

}  // namespace trackfold
