// The memo block's start finder and line reader on arbitrary file heads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/memoblock.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::span<const unsigned char> bytes(data, size);
    const std::uint64_t start = MemoStart(bytes, size);
    Check(start <= size);
    const auto memo = bytes.subspan(static_cast<std::size_t>(start));

    const std::vector<std::string> lines = ParseMemoLines(memo);
    Check(lines.size() <= kMemoMaxLoadedLines);
    for (const auto& line : lines) Check(line.size() <= kMemoMaxLoadedLineLength);
    Check(!FindAudioStartByte(lines));

    // Blocks of any size give the same lines as the whole buffer at once.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
    MemoLineReader reader;
    for (std::size_t at = 0; at < memo.size(); at += piece)
        if (!reader.Feed(memo.subspan(at, std::min(piece, memo.size() - at)))) break;
    reader.Finish();
    Check(reader.Lines() == lines);

    // What was read back is stored and read back unchanged.
    const std::string block = RenderMemoBlock(lines);
    Check(block.size() == RenderedMemoSize(lines));
    const auto* blockBytes = reinterpret_cast<const unsigned char*>(block.data());
    Check(ParseMemoLines(std::span(blockBytes, block.size())) == lines);
    return 0;
}
