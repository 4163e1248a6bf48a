#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trackfold {

// Replaces the first `oldHeadSize` bytes of the file at `path` with `head`, keeping every byte
// after them as it is. The new file is written beside the old one, synced and renamed over it,
// so a crash or a full disk leaves the old file whole; a file with several hard links is
// rewritten in place instead, so that every name keeps seeing it. Empty on success, else the
// reason.
std::string ReplaceFileHead(const std::string& path, std::string_view head,
                            std::uint64_t oldHeadSize);

}  // namespace trackfold
