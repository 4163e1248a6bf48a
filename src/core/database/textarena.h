#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

namespace trackfold {

// A growable block of bytes whose new bytes are left as they are until written: the table's
// rows are written into it straight after it grows, so zeroing them first would only cost time.
// A large block asks for huge pages (base/hugepages.h).
class TextArena {
  public:
    TextArena() = default;
    // A copy holds the bytes in use, with no room to spare.
    TextArena(const TextArena& other);
    TextArena& operator=(const TextArena& other);
    TextArena(TextArena&& other) noexcept { *this = std::move(other); }
    TextArena& operator=(TextArena&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }

    // Room for `capacity` bytes in all, kept when the arena shrinks.
    void Reserve(std::size_t capacity);
    // Makes the arena `count` bytes longer and answers where they begin; the room must be there.
    char* Extend(std::size_t count) {
        char* at = data() + size_;
        size_ += count;
        return at;
    }
    void Truncate(std::size_t size) { size_ = size; }
    // Empty, and the block given back.
    void Release();

  private:
    struct Free {
        void operator()(char* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<char, Free> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace trackfold
