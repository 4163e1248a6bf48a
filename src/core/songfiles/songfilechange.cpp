/*
 * Records what a rewrite changed in a song file and puts it back later. RewriteWatch opens the old
 * file before the write, and Finish compares it with the new one, trimming what both share at
 * either end, so a single piece covers the rest. When that cannot be done, the tag read beforehand
 * stands in for the bytes. PutBack accepts either kind and returns a change of the opposite
 * direction, so undo and redo can use the same call.
 */
#include "songfiles/songfilechange.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "base/fileattributes.h"
#include "base/songwritelock.h"
#include "formats/songtagwrite.h"

namespace trackfold {

namespace {

constexpr std::size_t kCompareBlock = std::size_t{1} << 16;

// How many bytes `a` and `b` (of sizes `sizeA`, `sizeB`) share at their start, or, `fromEnd`, at
// their end, up to `limit`; nothing when a read fails.
std::optional<std::uint64_t> Shared(int a, std::uint64_t sizeA, int b, std::uint64_t sizeB,
                                    std::uint64_t limit, bool fromEnd) {
    std::array<char, kCompareBlock> blockA{}, blockB{};
    std::uint64_t shared = 0;
    while (shared < limit) {
        // The last block may be shorter, so a read never goes past the limit and the subtraction
        // below stays above zero.
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCompareBlock, limit - shared));
        // From the end, blocks are taken backwards: in a file of 200000 bytes the first begins at
        // 134464, the next at 68928.
        const std::uint64_t atA = fromEnd ? sizeA - shared - n : shared;
        const std::uint64_t atB = fromEnd ? sizeB - shared - n : shared;
        if (!ReadAllAt(a, blockA.data(), n, atA) || !ReadAllAt(b, blockB.data(), n, atB))
            return std::nullopt;
        for (std::size_t i = 0; i < n; ++i) {
            // Within a block the end comparison also runs backwards, so i counts the equal bytes
            // in both directions.
            const std::size_t k = fromEnd ? n - 1 - i : i;
            if (blockA[k] != blockB[k]) return shared + i;
        }
        shared += n;
    }
    return shared;
}

}  // namespace

RewriteWatch::RewriteWatch(std::string path)
    : path_(std::move(path)),
      old_(OpenRegularFile(path_, &oldInfo_)),
      tagBefore_(ReadSongTag(path_)) {}

SongFileChange RewriteWatch::Finish() const {
    struct stat newInfo {};
    const FileDescriptor now = OpenRegularFile(path_, &newInfo);
    SongFileChange change{.path = path_, .after = FileStateOf(path_)};
    auto byFields = [&] {
        change.byFields = true;
        change.tagBefore = tagBefore_;
        return change;
    };
    // While old_ is open its inode cannot be given to another file, so the same device and inode
    // mean the file was written in place.
    if (!old_.valid() || !now.valid() ||
        (oldInfo_.st_dev == newInfo.st_dev && oldInfo_.st_ino == newInfo.st_ino))
        return byFields();
    const auto oldSize = static_cast<std::uint64_t>(oldInfo_.st_size);
    const auto newSize = static_cast<std::uint64_t>(newInfo.st_size);
    const std::uint64_t smaller = std::min(oldSize, newSize);
    const auto head = Shared(old_.get(), oldSize, now.get(), newSize, smaller, false);
    if (!head) return byFields();
    // The limit leaves out the shared head, so head and tail cannot overlap. From "aaa" to "aaaa"
    // the head is 3 and the tail 0, and the piece replaces one byte at 3 with nothing.
    const auto tail = Shared(old_.get(), oldSize, now.get(), newSize, smaller - *head, true);
    if (!tail) return byFields();
    const std::uint64_t oldStretch = oldSize - *head - *tail;
    if (oldStretch > kLargestKeptStretch) return byFields();
    SplicePiece back{*head, newSize - *head - *tail, std::string(oldStretch, '\0')};
    if (!ReadAllAt(old_.get(), back.bytes.data(), back.bytes.size(), *head)) return byFields();
    change.back.push_back(std::move(back));
    return change;
}

Result<SongFileChange> PutBack(const SongFileChange& change) {
    // Taken before the state is compared, so that no other writer using this lock can come between
    // the check and the write.
    const SongWriteLock lock(change.path);
    if (FileStateOf(change.path) != change.after)
        return Failure{FailureCode::ChangedMeanwhile, "changed since"};
    if (change.byFields) {
        // Restoring the fields is a rewrite of its own, so it is watched too; its inverse may then
        // be kept as bytes.
        const RewriteWatch watch(change.path);
        const Result<void> written = change.tagBefore ? WriteSongTag(change.path, *change.tagBefore)
                                                      : RemoveSongTag(change.path);
        if (!written) return written.failure();
        return watch.Finish();
    }
    // A write that changed no byte has nothing to put back.
    if (change.back.empty()) return change;
    struct stat info {};
    const FileDescriptor file = OpenRegularFile(change.path, &info);
    if (!file.valid()) return ReadFailure(errno);
    if (IsReadOnly(info, file.get()))
        return Failure{FailureCode::ReadOnly, "the file is read-only"};
    // Worked out before the splice, while the file still holds the bytes about to be replaced.
    Result<std::vector<SplicePiece>> again =
        InversePieces(file.get(), static_cast<std::uint64_t>(info.st_size), change.back);
    if (!again) return again.failure();
    if (Result<void> spliced = SplicePieces(change.path, file.get(), info, change.back); !spliced)
        return spliced.failure();
    return SongFileChange{
        .path = change.path, .back = std::move(*again), .after = FileStateOf(change.path)};
}

std::size_t MemoryOf(const SongFileChange& change) {
    std::size_t bytes = sizeof change + change.path.size();
    for (const SplicePiece& piece : change.back) bytes += sizeof piece + piece.bytes.size();
    if (change.tagBefore) {
        const TagFields& f = change.tagBefore->fields;
        bytes += f.Songname.size() + f.Artist.size() + f.Album.size() + f.Comment.size() +
                 f.Year.size() + f.Genre.size() + change.tagBefore->track.size();
    }
    return bytes;
}

}  // namespace trackfold
