#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/replacementfile.h"

namespace trackfold {

// What a crash-safe replacement did when it did not fail.
enum class Spliced {
    Done,     // the file now holds the new bytes
    InPlace,  // nothing was written: the file has several hard links, belongs to someone else, or
              // lies in a directory that takes no new file, so only an edit in place keeps it the
              // same file
};

// Replaces the bytes [offset, offset + length) of the regular file `path`, open for reading as
// `fd`, by `bytes`, crash-safely: the new file is written beside the old one, synced and renamed
// over it, with the old file's owner, group, permissions and times, so whatever happens midway
// (a kill, a full disk, a power cut) the file is the old one or the whole new one. A link at
// `path` is followed. `betweenBlocks` is called before each block of the copied bytes (to let
// events run).
Result<Spliced> SpliceFile(const std::string& path, int fd, std::uint64_t offset,
                           std::uint64_t length, std::string_view bytes,
                           const std::function<void()>& betweenBlocks = {},
                           std::size_t blockSize = kReplacementCopyBlock);

// The same crash-safe replacement of `path` (of status `info`, as its open descriptor gives) with
// whatever `fill` writes into the new file; a failure of `fill` leaves the old file as it was.
// InPlace in the same cases as SpliceFile.
Result<Spliced> ReplaceFileWith(const std::string& path, const struct stat& info,
                                const std::function<Result<void>(ReplacementFile& file)>& fill);

// One range of a file and the bytes that take its place.
struct SplicePiece {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string bytes;
};

// Why SplicePieces left a file that must stay the same file as it was.
inline constexpr std::string_view kNoRoomInPlace =
    "the file can only be changed in place (it has several links, belongs to another user or "
    "lies in a directory that takes no new file), and its new tags need another size";
inline Failure NoRoomInPlaceFailure() {
    return {FailureCode::WriteFailed, std::string(kNoRoomInPlace)};
}

// Replaces each piece of the regular file `path` (open as `fd`, of status `info`; the pieces in
// order, none overlapping another) in one crash-safe rewrite, as SpliceFile does one. A file that
// must stay the same file is written in place instead when every piece keeps its length, and else
// left as it is (kNoRoomInPlace); those are the only writes in place.
Result<void> SplicePieces(const std::string& path, int fd, const struct stat& info,
                          std::span<const SplicePiece> pieces);

// The pieces that turn the file SplicePieces would make of `fd` (`size` bytes, now) with `pieces`
// back into the file as it is now: each holds the bytes its piece replaces, at the place the
// piece's bytes will stand. They are read from `fd`, so they cost what the pieces replace.
Result<std::vector<SplicePiece>> InversePieces(int fd, std::uint64_t size,
                                               std::span<const SplicePiece> pieces);

}  // namespace trackfold
