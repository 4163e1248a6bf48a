#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace trackfold {

// What went wrong, for a caller that decides on it; the user reads the text.
enum class FailureCode {
    Unreadable,        // missing, not a regular file, or the system refused to read it
    ReadOnly,          // its owner may not write it, or its file system is mounted read-only
    NotRegularFile,    // a directory, device, FIFO or socket where a file was to be written
    Damaged,           // its content is not what it claims to be, or not all of it could be read
    NotTaggable,       // of no format whose tags can be written
    ChangedMeanwhile,  // another program changed it while it was being written
    DiskFull,          // the disk, a quota or a size limit had no room
    WriteFailed,       // the system refused the write for another reason
};

// Why something done to a file did not happen. The text is the reason in the user's words, made
// to follow the file's name in a message ("the file is read-only").
struct Failure {
    FailureCode code;
    std::string text;
};

// The system's refusal of a read, by its error number.
inline Failure ReadFailure(int error) {
    return {FailureCode::Unreadable, std::strerror(error)};
}

// The system's refusal of a write, by its error number: a full disk, or another reason.
inline Failure WriteFailure(int error) {
    const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    return {full ? FailureCode::DiskFull : FailureCode::WriteFailed, std::strerror(error)};
}

// A value, or the Failure that kept it from being made.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }
    const T& operator*() const& { return std::get<T>(state_); }
    T&& operator*() && { return std::get<T>(std::move(state_)); }
    const T* operator->() const { return &std::get<T>(state_); }
    const Failure& failure() const { return std::get<Failure>(state_); }

  private:
    std::variant<T, Failure> state_;
};

// Success, or the Failure that kept it from happening.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_; }
    const Failure& failure() const { return *failure_; }

  private:
    std::optional<Failure> failure_;
};

}  // namespace trackfold
