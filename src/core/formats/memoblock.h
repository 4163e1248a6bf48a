#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trackfold {

// The memo block is free text in front of a file's audio data: its lines, each followed by CR LF,
// with no header, marker or length. It ends just before the first byte 255, where MPEG audio
// begins, so it can never hold that byte itself.
inline constexpr unsigned char kAudioStartByte = 255;

// Reading a memo back keeps at most this many lines, and at most this many bytes of each.
inline constexpr std::size_t kMemoMaxLoadedLines = 130;
inline constexpr std::size_t kMemoMaxLoadedLineLength = 255;

// Where the memo block of a file of `fileSize` bytes begins: right after an ID3v2 tag when
// `header` (the file's first bytes) starts with one, else at 0. A tag that claims to run past the
// end of the file puts the start at the end: such a file has no room for a memo.
std::uint64_t MemoStart(std::span<const unsigned char> header, std::uint64_t fileSize);

// Line and column (both counted from 1) of the first byte 255 in the memo text.
struct TextPosition {
    std::size_t line = 0;
    std::size_t column = 0;
    bool operator==(const TextPosition&) const = default;
};
std::optional<TextPosition> FindAudioStartByte(const std::vector<std::string>& lines);

// What the user is told when the memo text holds a byte 255 at `where`.
std::string MemoByte255Message(TextPosition where);

// The memo block that stores `lines`.
std::string RenderMemoBlock(const std::vector<std::string>& lines);
std::uint64_t RenderedMemoSize(const std::vector<std::string>& lines);

// Turns the bytes from the memo start on into memo lines, fed in pieces so that a file is read
// only as far as the memo goes. A line ends at CR LF; only its first 255 bytes are kept. The line
// holding the first byte 255 ends the memo: what stands before that byte is its last line, unless
// that is a single byte or nothing. At most 130 lines are read.
class MemoLineReader {
  public:
    // Takes the next bytes; false once the memo has ended and no more bytes are wanted.
    bool Feed(std::span<const unsigned char> bytes);
    // The end of the file was reached.
    void Finish();
    bool Done() const { return done_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    std::vector<std::string> TakeLines() { return std::move(lines_); }

  private:
    void EndLine();

    std::vector<std::string> lines_;
    std::string current_;
    std::size_t linesRead_ = 0;
    bool pendingCr_ = false;
    bool lineHasBytes_ = false;
    bool done_ = false;
};

// All memo lines in `bytes` (the bytes from the memo start on, up to the end of the file).
std::vector<std::string> ParseMemoLines(std::span<const unsigned char> bytes);

}  // namespace trackfold
