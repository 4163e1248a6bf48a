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

// The options that give a memo's text.
extern const CliOption kMemoTextOptions[2];

// Sets the memo editor's lines from the option given, "--text TEXT" or "--from TEXTFILE" (the
// command's table row asks for exactly one). False, after an error box, when the file cannot be
// read.
bool TakeMemoText(CliContext& c);

}  // namespace trackfold::cli
