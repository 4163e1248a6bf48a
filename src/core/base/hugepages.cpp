/*
 * Finds the whole pages inside a big memory block and advises the kernel to back them with huge
 * pages.
 */
#include "base/hugepages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace trackfold {

void AdviseHugePages(void* data, std::size_t bytes) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes < 4 * kHugePage) return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Both ends round inward to whole pages: with 4096-byte pages, 0x1010 to 0x5010 becomes 0x2000
    // to 0x5000.
    const std::uintptr_t begin = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace trackfold
