#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/fileattributes.h"
#include "base/filedescriptor.h"

namespace trackfold {

// Copies go in blocks of this size: big enough that the system's copy runs at disk speed, small
// enough that events run every fraction of a millisecond.
inline constexpr std::size_t kReplacementCopyBlock = std::size_t{1} << 18;

struct ReplacementOptions {
    // A link at the target names the file to replace (a save to a name the user gave); without
    // it the link itself is replaced and what it points to is never written (a copy into a
    // directory that may hold links planted by someone else).
    bool followLink = true;
    // A target in a directory that may not be written (but is itself writable) is truncated and
    // rewritten instead: no longer safe against a failure half-way, so only for files that can be
    // made again.
    bool mayRewriteInPlace = false;
    // The new file gets the old one's access and modification times (a song whose tag changed is
    // still the same recording).
    bool keepTimes = false;
    // The file the new one replaces must still be this one, unchanged, when the new one is put
    // in its place: a file another program changed, replaced or renamed meanwhile is left as it
    // is and the new one is dropped.
    std::optional<FileIdentity> unchangedSince = std::nullopt;
};

// Why a replacement was dropped when its target changed meanwhile.
inline constexpr std::string_view kChangedMeanwhile = "changed while it was being written";
inline Failure ChangedMeanwhileFailure() {
    return {FailureCode::ChangedMeanwhile, std::string(kChangedMeanwhile)};
}

// The user's message for a file that a write left as it was: "Not written: FILE: REASON", or
// "Not written: FILE changed while it was being written".
std::string NotWrittenMessage(const std::string& path, std::string_view reason);

// A new version of a file, written beside it and renamed over it when complete, so that a reader
// sees either the old file or the whole new one and a failed write leaves the old file whole. The
// old file's owner, group and permission bits are kept. Only a regular file or a new name is
// written: a directory, a device, a FIFO or a socket at the target (or, with followLink, at the
// end of a link there) is refused, as is a target that is read-only (its owner may not write it,
// or its file system is mounted read-only). Opening one also removes the temporary files that
// killed writers left in that directory (RemoveStaleReplacements), once an hour per directory.
class ReplacementFile {
  public:
    enum class Step { None, Create, Write };

    explicit ReplacementFile(std::string target, ReplacementOptions options = {});
    ReplacementFile(std::string target, bool mayRewriteInPlace)
        : ReplacementFile(std::move(target),
                          ReplacementOptions{.mayRewriteInPlace = mayRewriteInPlace}) {}
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file; false on failure (see failedStep and Reason).
    bool Open();
    // Buffers and writes; a failure is kept and reported by Commit.
    void Write(std::string_view bytes);
    // Appends `length` bytes of the open file `fd` from `offset`, in blocks of `blockSize`,
    // calling `betweenBlocks` before each; a failure (or a source shorter than asked) is kept and
    // reported by Commit.
    void CopyFrom(int fd, std::uint64_t offset, std::uint64_t length,
                  const std::function<void()>& betweenBlocks = {},
                  std::size_t blockSize = kReplacementCopyBlock);
    // The new file, with everything written so far in it, for an editor that reads and writes it
    // in place before Commit (a tag library); -1 once a write has failed.
    int EditableFd();
    // Syncs the bytes and puts them in the target's place.
    bool Commit();

    // The path written, after links were followed.
    const std::string& target() const { return target_; }
    // Whether a file was at the target when Open looked, and what it was.
    bool replacesFile() const { return exists_; }
    const struct stat& replacedFile() const { return old_; }
    Step failedStep() const { return failedStep_; }
    // Whether the new file has the old one's owner and group (always true for a new name).
    bool ownerKept() const { return ownerKept_; }
    // Open refused the target because it is read-only.
    bool targetReadOnly() const { return readOnlyTarget_; }
    // The system's error number of the failure (0 for none).
    int error() const { return error_; }
    // The target was no longer the file it was when Open looked (unchangedSince).
    bool changedMeanwhile() const { return changedMeanwhile_; }
    // The failure, its text the user's reason: "the file is read-only" or the system's text.
    Failure failure() const;
    std::string Reason() const { return failure().text; }

  private:
    bool Flush();
    void Fail(Step step, int error);
    bool CheckTarget();
    void KeepAttributes(int fd);

    std::string target_;
    ReplacementOptions options_;
    std::string temporary_;  // empty when writing the target itself
    FileDescriptor file_;
    std::string buffer_;
    bool exists_ = false;
    struct stat old_ {};
    Step failedStep_ = Step::None;
    int error_ = 0;
    bool readOnlyTarget_ = false;
    bool ownerKept_ = true;
    bool changedMeanwhile_ = false;
};

// Replaces the file at `path` with `bytes` in one go.
Result<void> ReplaceFileContents(const std::string& path, std::string_view bytes);

// Whether a replacement of `path` could start now, else the failure Open would give: a check
// before work that must not be done unless its result can be saved. Nothing is left behind.
Result<void> ReplacementRefusal(const std::string& path);

// Removes the temporary files of replacements in `directory` that are older than an hour and
// whose writing process is gone; returns how many went. Only our own names are looked at.
int RemoveStaleReplacements(const std::string& directory);

}  // namespace trackfold
