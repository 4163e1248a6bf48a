#pragma once

#include <iosfwd>
#include <vector>

#include "database/songtable.h"
#include "listformat.h"

namespace trackfold::cli {

// The columns a terminal shows unless --columns says otherwise: those a person scans for.
std::vector<int> TerminalColumns();

// The terminal's width in characters: the window of stdout when it is one, else $COLUMNS, else
// 80.
int TerminalWidth();

// `rows` as a table for a person: a header line, the columns aligned and sized to `width` (the
// widest cut first, each cut marked with "…"), Time as m:ss and the flags as letters (P present,
// S selected, M memo, T tag).
void PrintAlignedRows(const SongTable& table, const std::vector<int>& rows,
                      const std::vector<int>& columns, int width, std::ostream& out);

}  // namespace trackfold::cli
