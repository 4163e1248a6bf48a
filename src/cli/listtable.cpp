/*
 * Prints chosen rows of a song table as an aligned text table and supplies the default columns and
 * width for a terminal. PrintAlignedRows measures every heading and cell, lets FitWidths shrink
 * those widths to the line, then writes the heading and each row through AppendFitted. Measuring
 * and printing both take their text from Heading and ShownCell, so the widths match what is
 * printed.
 */
#include "listtable.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "base/textencoding.h"
#include "database/timecell.h"

namespace trackfold::cli {

namespace {

// FitWidths stops at this width even if the line is still too long, so a very narrow terminal gets
// lines wider than itself.
constexpr std::size_t kNarrowest = 3;  // no column is cut below this, "…" included
constexpr std::size_t kGap = 2;

std::string FlagLetters(std::uint8_t flag) {
    std::string letters = "----";
    if (flag & kPresent) letters[0] = 'P';
    if (flag & kSelected) letters[1] = 'S';
    if (flag & kHasMemo) letters[2] = 'M';
    if (flag & kHasTag) letters[3] = 'T';
    return letters;
}

// A cell as the table shows it on one line: its text as shown, a line break or tab a blank.
std::string ShownCell(const SongTable& table, int row, int column) {
    if (column == kFlagsColumn) return FlagLetters(table.Flag(row));
    if (column == kTime) return TimeCellDisplayText(table.Cell(row, kTime));
    std::string text = DisplayUtf8(table.Cell(row, static_cast<Column>(column)));
    // The cast matters where char is signed: bytes of a multi-byte UTF-8 character would otherwise
    // count as negative and turn into blanks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

std::string Heading(int column) {
    return column == kFlagsColumn ? "Flags" : kColumnTitles[static_cast<std::size_t>(column)];
}

// Columns too wide together give up characters, the widest first, until the line fits or none
// can give more; columns equally wide share what is to be given, so none of them is cut to
// nothing while the others keep their width.
void FitWidths(std::vector<std::size_t>& widths, std::size_t room) {
    // The line's length includes the gaps between columns, one fewer than there are columns.
    auto total = [&] {
        std::size_t sum = 0;
        for (std::size_t w : widths) sum += w;
        return sum + kGap * (widths.size() - 1);
    };
    for (std::size_t over = total(); over > room;) {
        const auto widest = std::max_element(widths.begin(), widths.end());
        if (*widest <= kNarrowest) return;
        std::size_t second = kNarrowest;
        std::size_t tied = 0;
        for (std::size_t w : widths) {
            if (w < *widest) second = std::max(second, w);
            if (w == *widest) ++tied;
        }
        // Rounded up, so the tied columns together give enough. Widths 20, 20, 5 in room 40 make
        // 49: the share is 5 and the first drops to 15; the second is then alone as widest, gives
        // the remaining 4 and ends at 16, which makes 40.
        const std::size_t share = (over - room + tied - 1) / tied;
        // Going no lower than the next width lets the columns that are then equal share the rest.
        const std::size_t give = std::min(share, *widest - second);
        *widest -= std::max<std::size_t>(give, 1);
        over = total();
    }
}

void AppendFitted(std::string& line, const std::string& text, std::size_t width, bool last) {
    const std::size_t count = CharacterCount(text);
    if (count > width) {
        // The ellipsis is three bytes but one character, so the text gives up one character for
        // it.
        line += CutToCharacters(text, width - 1) + "\xE2\x80\xA6";
        return;
    }
    line += text;
    if (!last) line.append(width - count, ' ');
}

}  // namespace

std::vector<int> TerminalColumns() {
    return {kArtist, kSongname, kAlbum, kDrive, kYear, kTime, kFlagsColumn};
}

int TerminalWidth() {
    winsize size{};
    // A window that reports zero columns falls through to the environment.
    if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        // Text that is no number gives 0 and so ends in the default of 80.
        const int width = std::atoi(columns);
        if (width > 0) return width;
    }
    return 80;
}

void PrintAlignedRows(const SongTable& table, const std::vector<int>& rows,
                      const std::vector<int>& columns, int width, std::ostream& out) {
    std::vector<std::size_t> widths;
    for (int column : columns) widths.push_back(CharacterCount(Heading(column)));
    for (int row : rows)
        for (std::size_t i = 0; i < columns.size(); ++i)
            widths[i] = std::max(widths[i], CharacterCount(ShownCell(table, row, columns[i])));
    // At least 1, because a negative width would become a huge unsigned one and nothing would be
    // cut.
    FitWidths(widths, static_cast<std::size_t>(std::max(width, 1)));
    std::string line;
    auto print = [&](auto textOf) {
        line.clear();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) line.append(kGap, ' ');
            AppendFitted(line, textOf(columns[i]), widths[i], i + 1 == columns.size());
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    };
    print(Heading);
    for (int row : rows) print([&](int column) { return ShownCell(table, row, column); });
}

}  // namespace trackfold::cli
