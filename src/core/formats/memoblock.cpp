#include "formats/memoblock.h"

#include <algorithm>

#include "formats/id3v2.h"

namespace trackfold {

std::uint64_t MemoStart(std::span<const unsigned char> header, std::uint64_t fileSize) {
    const auto tag = Id3v2TagSize(header);
    if (!tag) return 0;
    return std::min(*tag, fileSize);
}

std::optional<TextPosition> FindAudioStartByte(const std::vector<std::string>& lines) {
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto column = lines[l].find(static_cast<char>(kAudioStartByte));
        if (column != std::string::npos) return TextPosition{l + 1, column + 1};
    }
    return std::nullopt;
}

std::string MemoByte255Message(TextPosition where) {
    // The missing blank before "and column" is how users have always seen this message.
    return "Error in text: You have used character number 255!\r"
           "Why is it so? Because the data of the MP3 file \r"
           "begins with character number 255.\r"
           "The first nr. 255 character found on line: " +
           std::to_string(where.line) + "and column: " + std::to_string(where.column) + ".";
}

std::uint64_t RenderedMemoSize(const std::vector<std::string>& lines) {
    std::uint64_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    return size;
}

std::string RenderMemoBlock(const std::vector<std::string>& lines) {
    std::string block;
    block.reserve(static_cast<std::size_t>(RenderedMemoSize(lines)));
    for (const auto& line : lines) {
        block += line;
        block += "\r\n";
    }
    return block;
}

bool MemoLineReader::Feed(std::span<const unsigned char> bytes) {
    for (const unsigned char byte : bytes) {
        if (done_) return false;
        if (pendingCr_) {
            pendingCr_ = false;
            if (byte == '\n') {
                EndLine();
                continue;
            }
            // A lone CR is part of the line.
            lineHasBytes_ = true;
            if (current_.size() < kMemoMaxLoadedLineLength) current_.push_back('\r');
        }
        if (byte == '\r') {
            pendingCr_ = true;
            continue;
        }
        lineHasBytes_ = true;
        if (current_.size() >= kMemoMaxLoadedLineLength) continue;  // the rest of a long line
        current_.push_back(static_cast<char>(byte));
        // Audio begins here: the rest of this line cannot change what is kept, so there is no
        // need to read on to its end (which may lie megabytes further in).
        if (byte == kAudioStartByte) EndLine();
    }
    return !done_;
}

void MemoLineReader::Finish() {
    if (done_) return;
    if (pendingCr_) {
        pendingCr_ = false;
        lineHasBytes_ = true;
        if (current_.size() < kMemoMaxLoadedLineLength) current_.push_back('\r');
    }
    if (lineHasBytes_) EndLine();
    done_ = true;
}

void MemoLineReader::EndLine() {
    ++linesRead_;
    const auto stop = current_.find(static_cast<char>(kAudioStartByte));
    if (stop == std::string::npos) {
        lines_.push_back(std::move(current_));
    } else {
        // One byte before the audio adds no line; memos have always loaded that way.
        if (stop > 1) lines_.push_back(current_.substr(0, stop));
        done_ = true;
    }
    current_.clear();
    lineHasBytes_ = false;
    if (linesRead_ >= kMemoMaxLoadedLines) done_ = true;
}

std::vector<std::string> ParseMemoLines(std::span<const unsigned char> bytes) {
    MemoLineReader reader;
    reader.Feed(bytes);
    reader.Finish();
    return reader.TakeLines();
}

}  // namespace trackfold
