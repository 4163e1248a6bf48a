#pragma once

#include <cstddef>

namespace trackfold {

// Asks the kernel to back the pages of a large block of fresh memory with huge pages, where it
// keeps them for blocks that ask. A table of a million rows then costs a few hundred page faults
// instead of tens of thousands, which is most of what filling fresh memory costs. Blocks of less
// than a few huge pages are left alone; it only advises, so a kernel that declines changes nothing.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace trackfold
