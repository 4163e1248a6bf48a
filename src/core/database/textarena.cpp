/*
 * Allocates, copies and frees the arena's block; growth goes through Reserve, which takes exactly
 * the capacity asked for.
 */
#include "database/textarena.h"

#include <cstring>
#include <new>

#include "base/hugepages.h"

namespace trackfold {

TextArena::TextArena(const TextArena& other) {
    Reserve(other.size_);
    if (other.size_ != 0) std::memcpy(Extend(other.size_), other.data(), other.size_);
}

TextArena& TextArena::operator=(const TextArena& other) {
    // The copy is built first and then moved in, so a failed allocation leaves this arena
    // unchanged.
    if (this != &other) *this = TextArena(other);
    return *this;
}

void TextArena::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto* grown = static_cast<char*>(std::malloc(capacity));
    if (grown == nullptr) throw std::bad_alloc();
    AdviseHugePages(grown, capacity);
    // The old block must be copied before reset frees it; pointers into it are invalid afterwards.
    if (size_ != 0) std::memcpy(grown, data(), size_);
    bytes_.reset(grown);
    capacity_ = capacity;
}

void TextArena::Release() {
    bytes_.reset();
    size_ = 0;
    capacity_ = 0;
}

}  // namespace trackfold
