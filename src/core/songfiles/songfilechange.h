#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/filedescriptor.h"
#include "base/filesplice.h"
#include "base/filestate.h"
#include "formats/songtags.h"

namespace trackfold {

// What one write changed in a song file, to be put back: the pieces that turn the file as the
// write left it into the file before, byte for byte, and what the file was right after the write.
// A file whose old bytes could not be kept has the fields of its tag before the write instead.
struct SongFileChange {
    std::string path;
    std::vector<SplicePiece> back = {};
    FileState after = {};
    bool byFields = false;
    std::optional<SongTag> tagBefore = std::nullopt;  // with byFields; nothing for no tag
};

// The longest stretch of old bytes a change keeps; past it the tag's fields are kept instead.
inline constexpr std::size_t kLargestKeptStretch = std::size_t{8} << 20;

// Watches one rewrite of a song file by a writer that tells no pieces (a tag library's): it keeps
// the old file open from before the write, and Finish compares it with the new one. The bytes that
// differ between what the two share at their start and at their end become the piece back. A file
// written in place (its old bytes are gone) or a stretch longer than kLargestKeptStretch keeps
// the tag's fields.
class RewriteWatch {
  public:
    explicit RewriteWatch(std::string path);
    SongFileChange Finish() const;

  private:
    std::string path_;
    // Filled by the open of old_, so declared before it.
    struct stat oldInfo_ {};
    FileDescriptor old_;
    std::optional<SongTag> tagBefore_;
};

// Puts `change` back into its file through the crash-safe writer, unless the file changed since
// (FailureCode::ChangedMeanwhile); other writers of the file wait meanwhile. Returns the change
// that makes it again.
Result<SongFileChange> PutBack(const SongFileChange& change);

// About what `change` holds in memory.
std::size_t MemoryOf(const SongFileChange& change);

}  // namespace trackfold
