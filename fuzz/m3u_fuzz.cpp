// Arbitrary bytes as an M3U playlist: the entries handed on, joined with the line ends they were
// cut at, must give back the text up to its end mark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "playlists/m3ureader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> entries;
    ParseM3u(bytes, [&](const std::string& entry) { entries.push_back(entry); });

    const std::string_view text = bytes.substr(0, bytes.find('\x1A'));
    std::size_t pos = 0;
    for (const std::string& entry : entries) {
        if (entry.find('\r') != std::string::npos || text.substr(pos, entry.size()) != entry)
            std::abort();
        pos += entry.size();
        if (pos < text.size() && text[pos] == '\r') {
            ++pos;
            if (pos < text.size() && text[pos] == '\n') ++pos;
        }
    }
    if (pos != text.size()) std::abort();
    return 0;
}
