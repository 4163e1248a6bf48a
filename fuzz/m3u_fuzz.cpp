// Arbitrary bytes as an M3U playlist: the lines handed on, joined with the line ends they were
// cut at (CR LF, CR or LF), must give back the text up to its end mark; feeding the text in
// pieces (of a size the first byte chooses) must give the same lines as feeding it whole; and the
// entries are exactly what M3uEntry makes of those lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playlists/m3ureader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    // Longer inputs could hold a line that is passed over for its length.
    if (size == 0 || size > kMaxM3uLine) return 0;
    const std::size_t piece = data[0] % 64 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string> whole;
    M3uLineSplitter once([&](const std::string& line) { whole.push_back(line); });
    once.Feed(bytes);
    once.Finish();

    std::vector<std::string> fed;
    M3uLineSplitter splitter([&](const std::string& line) { fed.push_back(line); });
    for (std::size_t at = 0; at < bytes.size() && splitter.Feed(bytes.substr(at, piece));)
        at += piece;
    splitter.Finish();
    if (fed != whole) std::abort();

    std::vector<std::string> entries;
    ParseM3u(bytes, [&](const std::string& entry) { entries.push_back(entry); });
    std::vector<std::string> named;
    for (const std::string& line : whole)
        if (std::optional<std::string> entry = M3uEntry(line)) named.push_back(*entry);
    if (entries != named) std::abort();

    const std::string_view text = bytes.substr(0, bytes.find('\x1A'));
    std::size_t pos = 0;
    for (const std::string& line : whole) {
        if (line.find_first_of("\r\n") != std::string::npos || text.substr(pos, line.size()) != line)
            std::abort();
        pos += line.size();
        if (pos < text.size() && text[pos] == '\r') {
            ++pos;
            if (pos < text.size() && text[pos] == '\n') ++pos;
        } else if (pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    if (pos != text.size()) std::abort();
    return 0;
}
