/*
 * Appends text to a string in one pass, leaving no raw tab or line break in what it adds.
 */
#include "base/tabescape.h"

namespace trackfold {

void AppendTabEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            // Doubled, so that a backslash followed by "t" in the text stays distinct from an
            // escaped tab.
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace trackfold
