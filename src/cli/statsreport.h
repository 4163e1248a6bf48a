#pragma once

#include "cliapp.h"

namespace trackfold::cli {

// stats [--by drive|format] [--format text|json]: the catalogue's rows, selected rows, times,
// artists, albums, volumes, formats and the size of its files that can be reached now, in
// total or per volume or format.
int PrintStats(CliContext& context);

inline constexpr CliOption kStatsOptions[] = {
    {"--by", "drive|format", "one line per volume (Drive cell) or per format"},
    {"--format", "text|json", "text (default) or a JSON object"},
};

}  // namespace trackfold::cli
