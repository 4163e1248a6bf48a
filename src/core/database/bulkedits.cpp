#include "database/bulkedits.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/textencoding.h"
#include "database/changerecording.h"
#include "database/sorting.h"
#include "database/textsasread.h"
#include "database/timecell.h"

namespace trackfold {

namespace {

bool IsColumn(int column) {
    return column >= 0 && column < kColumnCount;
}

// Where the value prompt stands: a fixed offset from the main window's corner.
std::optional<Placement> ValuePromptPlacement(UserInterface& ui) {
    auto window = ui.MainWindowPosition();
    if (!window) return std::nullopt;
    return Placement{window->left + 150, window->top + 100};
}

}  // namespace

bool IsDuplicateColumn(int column) {
    switch (column) {
        case kArtist:
        case kSongname:
        case kAlbum:
        case kYear:
        case kMusicStyle:
        case kPath:
            return true;
        default:
            return false;
    }
}

namespace {

// Per row number (0 and the rows past the last unused): whether a later row has its text.
std::vector<bool> DuplicateMarks(const SongTable& table, Column column) {
    // A row survives exactly when no later row has its text, so walking up from the last row a
    // text seen before marks a row to go. An open-addressed set of (part of the hash, row number)
    // keeps this to about one probe per row, with no node per text and a text compare only on
    // equal hashes; its 8-byte slots keep the set of a million rows within the cache.
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t row = 0;  // 0: free
    };
    std::vector<bool> remove(static_cast<std::size_t>(table.RowCount()), false);
    std::size_t capacity = 16;
    while (capacity < 2 * static_cast<std::size_t>(table.DataRowCount())) capacity *= 2;
    std::vector<Slot> seen(capacity);
    const std::hash<std::string_view> hasher;
    // The input row holds no value to keep in place of a song's.
    for (int row = table.CatalogueRowCount(); row >= 1; --row) {
        const std::string_view text = table.Cell(row, column);
        const std::size_t hash = hasher(text);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        std::size_t at = hash & (capacity - 1);
        while (seen[at].row != 0 &&
               (seen[at].hash != tag || table.Cell(seen[at].row, column) != text))
            at = (at + 1) & (capacity - 1);
        if (seen[at].row != 0) remove[static_cast<std::size_t>(row)] = true;
        // The next row with the text is compared with this one: in a table sorted on the column
        // that is the row just above, already in the cache.
        seen[at] = {tag, row};
    }
    return remove;
}

}  // namespace

std::optional<int> RemoveDuplicates(Workspace& ws, UserInterface& ui, int column) {
    if (!IsDuplicateColumn(column)) return std::nullopt;
    SongTable& table = ws.table;
    RowsRecording recording(ws);
    const std::vector<bool> remove = DuplicateMarks(table, static_cast<Column>(column));
    SongTable::TakenRows taken;
    const int removed =
        table.TakeRowsIf([&](int row) { return remove[static_cast<std::size_t>(row)]; }, taken);
    if (removed > 0) {
        ws.Modified = true;
        if (ws.cursor.row > table.LastRow()) ws.cursor.row = table.LastRow();
        recording.RecordRemoved(
            ws, std::move(taken),
            "removal of " + RowCountText(removed) + " with the same " + ColumnTitle(column));
        ui.RepaintGrid();
    }
    return removed;
}

void Equalize(Workspace& ws, UserInterface& ui, int column) {
    auto value = ui.AskValue(ValuePromptPlacement(ui));
    if (!value) return;
    EqualizeWith(ws, ui, column, *value);
}

bool EqualizeWith(Workspace& ws, UserInterface& ui, int column, std::string_view value) {
    if (!IsColumn(column)) return false;
    std::string text;
    if (column == kTime) {
        auto cell = TimeCellFromText(value);
        if (!cell) {
            ui.Beep();
            return false;
        }
        text = std::move(*cell);
    } else {
        text = value;
        if (ws.settings.editBoxesFitId3v1 && column < kFieldCount)
            text = CutToCharacters(text, static_cast<std::size_t>(FieldLimits[column]));
    }

    BusyCursor busy(ui);
    UndoGroup group(ws.undo);
    CellTextsRecording recording(ws);
    for (int row = 1; row < ws.table.RowCount(); ++row) {
        if (!ws.table.HasFlag(row, kSelected)) continue;
        KeepTextsBeforeEdit(ws, row, column);
        recording.Keep(ws.table, row, static_cast<Column>(column));
        ws.table.SetCell(row, static_cast<Column>(column), text);
    }
    // The grid's own edits mark the table changed on the press that opened the field menu; the
    // front ends without a grid rely on this.
    if (recording.Count() > 0) ws.Modified = true;
    recording.Record(
        ws, "equalize of " + ColumnTitle(column) + " in " + RowCountText(recording.Count()));
    ui.RepaintGrid();
    if (column == ws.SortColumn) Resort(ws, ui, false);
    return true;
}

int ClearFields(Workspace& ws, int column) {
    if (!IsColumn(column)) return 0;
    CellTextsRecording recording(ws);
    for (int row = 1; row < ws.table.RowCount(); ++row) {
        if (!ws.table.HasFlag(row, kSelected)) continue;
        KeepTextsBeforeEdit(ws, row, column);
        recording.Keep(ws.table, row, static_cast<Column>(column));
        ws.table.SetCell(row, static_cast<Column>(column), std::string());
    }
    if (recording.Count() > 0) ws.Modified = true;
    const int cleared = recording.Count();
    recording.Record(ws, "clear of " + ColumnTitle(column) + " in " + RowCountText(cleared));
    return cleared;
}

}  // namespace trackfold
