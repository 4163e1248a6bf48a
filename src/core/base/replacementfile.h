#pragma once

#include <string>
#include <string_view>

#include "base/filedescriptor.h"

namespace trackfold {

// A new version of a file, written beside it and renamed over it when complete, so that a reader
// sees either the old file or the whole new one and a failed write leaves the old file whole. A
// link is followed to the file it names, and the old file's permission bits are kept. A target
// that is read-only (its owner may not write it, or its file system is mounted read-only) or a
// directory is refused.
class ReplacementFile {
  public:
    enum class Step { None, Create, Write };

    // With `mayRewriteInPlace`, a target in a directory that may not be written (but is itself
    // writable) is truncated and rewritten instead: no longer safe against a failure half-way, so
    // only for files that can be made again.
    explicit ReplacementFile(std::string target, bool mayRewriteInPlace = false);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file; false on failure (see failedStep and Reason).
    bool Open();
    // Buffers and writes; a failure is kept and reported by Commit.
    void Write(std::string_view bytes);
    // Syncs the bytes and puts them in the target's place.
    bool Commit();

    // The path written, after links were followed.
    const std::string& target() const { return target_; }
    Step failedStep() const { return failedStep_; }
    // The user's reason for the failure: "the file is read-only" or the system's text.
    std::string Reason() const;

  private:
    bool Flush();
    void Fail(Step step, int error);

    std::string target_;
    bool mayRewriteInPlace_;
    std::string temporary_;  // empty when writing the target itself
    FileDescriptor file_;
    std::string buffer_;
    Step failedStep_ = Step::None;
    int error_ = 0;
    bool readOnlyTarget_ = false;
};

// Replaces the file at `path` with `bytes` in one go; empty on success, else the reason.
std::string ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace trackfold
