#pragma once

#include <string>
#include <string_view>

namespace trackfold {

// Appends `text` with "\\", tab, CR and LF written as "\\\\", "\\t", "\\r" and "\\n", so that it
// stands as one field of a tab-separated line.
void AppendTabEscaped(std::string& out, std::string_view text);

}  // namespace trackfold
