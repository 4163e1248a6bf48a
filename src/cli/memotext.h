#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cliapp.h"

namespace trackfold::cli {

// TEXT holds real line feeds; every one of them starts a new line, and no text is no lines.
std::vector<std::string> SplitText(const std::string& text);
// A text file's lines, ended by LF or CR LF; a last line needs no ending.
std::vector<std::string> SplitTextFile(const std::string& contents);

// Sets the memo editor's lines from "--text TEXT" or "--from TEXTFILE". False, after an error
// box, when the file cannot be read; any other option is a UsageError naming `command`.
bool TakeMemoText(CliContext& c, const std::string& option, const std::string& value,
                  std::string_view command);

}  // namespace trackfold::cli
