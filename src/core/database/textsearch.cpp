#include "database/textsearch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

#include "base/textencoding.h"

namespace trackfold {

namespace {

// Cells with bytes outside ASCII are folded here, one after the other; one buffer a thread, so
// that a search allocates nothing once it has met its longest cell.
std::string& FoldingBuffer() {
    thread_local std::string buffer;
    return buffer;
}

bool IsAscii(std::string_view text) {
    const char* at = text.data();
    std::size_t n = text.size();
#if defined(__SSE2__)
    __m128i high = _mm_setzero_si128();
    for (; n >= 16; at += 16, n -= 16)
        high = _mm_or_si128(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    if (_mm_movemask_epi8(high) != 0) return false;
#endif
    unsigned char rest = 0;
    for (; n > 0; ++at, --n) rest |= static_cast<unsigned char>(*at);
    return rest < 0x80;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

FoldedText::FoldedText(std::string_view text) {
    AppendFoldedForSearch(folded_, text);
    ascii_ = IsAscii(folded_);
    caseBits_.resize(folded_.size());
    for (std::size_t i = 0; i < folded_.size(); ++i) caseBits_[i] = IsLetter(folded_[i]) ? 0x20 : 0;
}

std::size_t FoldedText::FindInAscii(std::string_view text) const {
    const std::size_t m = folded_.size();
    if (m == 0) return 0;
    if (text.size() < m) return std::string_view::npos;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto* needle = reinterpret_cast<const unsigned char*>(folded_.data());
    const auto* bits = reinterpret_cast<const unsigned char*>(caseBits_.data());
    // A letter is compared with its lower case by setting the case bit, which turns no other
    // ASCII byte into a letter of the other case.
    auto equalFrom = [&](std::size_t at) {
        for (std::size_t k = 0; k < m; ++k)
            if ((bytes[at + k] | bits[k]) != needle[k]) return false;
        return true;
    };
    const std::size_t lastStart = text.size() - m;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen places at a time are tried on the text's first and last byte; only where both
    // agree are the bytes between compared.
    const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0]));
    const __m128i firstBit = _mm_set1_epi8(static_cast<char>(bits[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(needle[m - 1]));
    const __m128i lastBit = _mm_set1_epi8(static_cast<char>(bits[m - 1]));
    for (; i + 16 <= lastStart + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + m - 1));
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstBit), first),
                                            _mm_cmpeq_epi8(_mm_or_si128(z, lastBit), last))));
        for (; hits != 0; hits &= hits - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(hits));
            if (equalFrom(at)) return at;
        }
    }
#endif
    for (; i <= lastStart; ++i)
        if ((bytes[i] | bits[0]) == needle[0] && equalFrom(i)) return i;
    return std::string_view::npos;
}

bool FoldedText::FoundIn(std::string_view cell) const {
    if (IsAscii(cell)) return ascii_ && FindInAscii(cell) != std::string_view::npos;
    std::string& folded = FoldingBuffer();
    folded.clear();
    AppendFoldedForSearch(folded, cell);
    return folded.find(folded_) != std::string::npos;
}

// The text cells of a row lie side by side: the whole run is searched at once, and a place
// found is taken only when it does not reach from one cell into the next.
bool FoldedText::FoundInAsciiCells(std::string_view block, const CellViews& cells) const {
    const std::size_t m = folded_.size();
    for (std::size_t from = 0; from + m <= block.size();) {
        const std::size_t at = FindInAscii(block.substr(from));
        if (at == std::string_view::npos) return false;
        const std::size_t place = from + at;
        std::size_t cellEnd = 0;
        for (int c = 0; c < kTime; ++c) {
            cellEnd = static_cast<std::size_t>(cells[c].data() + cells[c].size() - block.data());
            if (place < cellEnd) break;
        }
        if (place + m <= cellEnd) return true;
        from = place + 1;
    }
    return false;
}

bool FoldedText::FoundInRow(const SongTable& table, int row) const {
    const CellViews cells = table.Cells(row);
    bool sideBySide = true;
    for (int c = 1; c < kTime; ++c)
        sideBySide = sideBySide && cells[c].data() == cells[c - 1].data() + cells[c - 1].size();
    if (sideBySide) {
        const std::string_view block(
            cells[0].data(),
            static_cast<std::size_t>(cells[kPath].data() + cells[kPath].size() - cells[0].data()));
        if (IsAscii(block)) return ascii_ && (folded_.empty() || FoundInAsciiCells(block, cells));
    }
    for (int c = 0; c < kTime; ++c)
        if (FoundIn(cells[c])) return true;
    return false;
}

std::vector<int> RowsContaining(const SongTable& table, std::string_view text,
                                std::optional<int> column) {
    const FoldedText needle(text);
    std::vector<int> rows;
    for (int r = 1; r <= table.CatalogueRowCount(); ++r) {
        const bool found =
            column ? *column != kTime && needle.FoundIn(table.Cell(r, static_cast<Column>(*column)))
                   : needle.FoundInRow(table, r);
        if (found) rows.push_back(r);
    }
    return rows;
}

}  // namespace trackfold
