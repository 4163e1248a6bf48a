#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trackfold {

// Replaces the first `oldHeadSize` bytes of the file at `path` with `head`, keeping every byte
// after them as it is, crash-safely (SpliceFile); a file that must keep its identity (several
// hard links, someone else's, a directory that takes no new file) is rewritten in place instead,
// so that every name keeps seeing it. Empty on success, else the reason.
std::string ReplaceFileHead(const std::string& path, std::string_view head,
                            std::uint64_t oldHeadSize);

}  // namespace trackfold
