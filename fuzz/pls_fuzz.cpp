// Arbitrary bytes as a PLS playlist, read through the settings file's reader. Where the declared
// count is small enough to ask for every key, the entries must be exactly the keys the reader
// finds, in order: passing over missing keys must never lose one that is there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "playlists/plsreader.h"
#include "settings/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> entries;
    ParsePls(bytes, [&](const std::string& entry) { entries.push_back(entry); });

    const ProfileText reader{std::string(bytes)};
    const std::int32_t count = ReadProfileInt(reader, "playlist", "NumberOfEntries", 0);
    if (count > 2000) return 0;
    std::vector<std::string> expected;
    for (std::int32_t k = 1; k <= count; ++k)
        if (auto value = reader.ReadString("playlist", "File" + std::to_string(k)))
            expected.push_back(*value);
    if (entries != expected) std::abort();
    return 0;
}
