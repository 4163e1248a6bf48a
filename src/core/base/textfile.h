#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace trackfold {

// Plain text files as the memo editor loads, inserts and saves them: bytes kept exactly, lines
// broken the way the old Windows tools broke them.

// The whole file, else an Unreadable failure when it cannot be opened or read. Needs no write
// access.
Result<std::string> ReadTextFile(const std::string& path);

// The lines of `text`: CR LF, a lone LF and a lone CR each end a line; a break at the very end
// opens no further line, so "a\r\n" and "a" are both one line.
std::vector<std::string> SplitTextLines(std::string_view text);
bool EndsWithLineBreak(std::string_view text);

// Every line followed by CR LF: what a saved text file holds.
std::string JoinTextLines(const std::vector<std::string>& lines);

// Only the 26 letters of ASCII change; every other byte (UTF-8 sequences, Windows-1252 letters)
// stays, so no byte outside A-Z / a-z is ever touched.
void AsciiLowerCase(std::vector<std::string>& lines);
void AsciiUpperCase(std::vector<std::string>& lines);

// The lines after an edit in a text box that shows `before` converted for display
// (DisplayUtf8) and now holds `after` (UTF-8). The lines that the edit left alone at the start
// and at the end keep their original bytes, so a Windows-1252 line is not turned into UTF-8 just
// because another line was typed into; the lines in between are taken as typed.
std::vector<std::string> KeepUneditedLineBytes(const std::vector<std::string>& before,
                                               std::vector<std::string> after);

}  // namespace trackfold
