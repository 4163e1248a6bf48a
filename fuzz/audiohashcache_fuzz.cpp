// The cache of audio hashes beside a database, as read back: whatever a damaged or planted file
// holds, the reader takes it whole or not at all, and what it takes renders to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "collect/audiohashcache.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = ParseAudioHashCache({data, size});
    if (!entries) return 0;
    const std::string again = RenderAudioHashCache(*entries);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
    return 0;
}
