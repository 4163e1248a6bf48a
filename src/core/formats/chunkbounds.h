#pragma once

#include <cstdint>

#include "formats/songfile.h"

namespace trackfold {

// Whether the RIFF (WAV) or FORM (AIFF) container of the regular file `fd` of `size` bytes and
// each of its chunks end within the file. A file cut short claims more than it holds: a tag
// written into it would go where the claimed samples are, and the samples present would lie
// outside the container. Files of the other formats are always within bounds here.
bool ChunksWithinFile(int fd, std::uint64_t size, SongFormat format);

}  // namespace trackfold
