/*
 * Carries out undo and redo for changes to the table by trading what a step holds for what the
 * workspace holds. Undo and Redo first call the step's Exchange, then apply the view stored for
 * that side. Cell, flag and whole-table steps swap, so they ignore the direction, while row and
 * order steps depend on it. Steps store plain row numbers, so each must run against the table as
 * its own change left it or found it.
 */
#include "database/tablesteps.h"

#include <numeric>
#include <utility>

namespace trackfold {

TableViewState TableViewState::Of(const Workspace& ws) {
    // Filled by position, so the values must follow the order in which TableViewState declares its
    // fields.
    return {ws.cursor, ws.Modified, ws.SortColumn, ws.sortIndicators, ws.searchBoxVisible};
}

void TableViewState::ApplyTo(Workspace& ws) const {
    ws.cursor = cursor;
    ws.Modified = modified;
    ws.SortColumn = sortColumn;
    ws.sortIndicators = sortIndicators;
    // The direction the rows were sorted in, which the search box's jump relies on.
    ws.settings.sortDescending = sortIndicators.descending;
    ws.searchBoxVisible = searchBoxVisible;
}

Result<void> TableStep::Undo(Workspace& ws) {
    Exchange(ws, true);
    before_.ApplyTo(ws);
    return {};
}

Result<void> TableStep::Redo(Workspace& ws) {
    Exchange(ws, false);
    after_.ApplyTo(ws);
    return {};
}

void CellTextsStep::Texts::Add(int row, Column cellColumn, std::string_view text) {
    if (rows.empty()) column = cellColumn;
    // The first cell of another column gives the earlier ones an explicit column: after two
    // kArtist cells, a kAlbum cell makes columns {kArtist, kArtist, kAlbum}.
    if (columns.empty() && cellColumn != column) columns.assign(rows.size(), column);
    if (!columns.empty()) columns.push_back(static_cast<std::uint8_t>(cellColumn));
    rows.push_back(row);
    bytes.append(text);
    // The texts come from one table, whose texts together stay below 4 GiB.
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
}

std::size_t CellTextsStep::MemoryBytes() const {
    // By size: the room growing left spare at the end of a large block was never written, so it
    // holds no memory.
    return SharedBytes() + texts_.bytes.size() + texts_.rows.size() * sizeof(std::int32_t) +
           texts_.ends.size() * sizeof(std::uint32_t) + texts_.columns.size();
}

// Builds the replacement set while writing the held one, leaving the bytes and ends of texts_ in
// place until the loop is done. A cell must be listed only once, or its second visit would save
// the text just written instead of the one replaced.
void CellTextsStep::Exchange(Workspace& ws, bool) {
    Texts now;
    now.column = texts_.column;
    now.rows = std::move(texts_.rows);
    now.columns = std::move(texts_.columns);
    now.ends.reserve(now.rows.size());
    now.bytes.reserve(texts_.bytes.size());
    for (std::size_t i = 0; i < now.rows.size(); ++i) {
        const Column column =
            now.columns.empty() ? now.column : static_cast<Column>(now.columns[i]);
        // Copied out before SetCell overwrites the cell.
        now.bytes.append(ws.table.Cell(now.rows[i], column));
        now.ends.push_back(static_cast<std::uint32_t>(now.bytes.size()));
        const std::uint32_t begin = i == 0 ? 0 : texts_.ends[i - 1];
        ws.table.SetCell(now.rows[i], column,
                         std::string_view(texts_.bytes).substr(begin, texts_.ends[i] - begin));
    }
    texts_ = std::move(now);
}

std::size_t FlagsStep::MemoryBytes() const {
    return SharedBytes() + rows_.capacity() * sizeof(std::int32_t) + flags_.capacity();
}

// Swaps in place: flags_[i] belongs to rows_[i], so both must have the same length.
void FlagsStep::Exchange(Workspace& ws, bool) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto now = static_cast<char>(ws.table.Flag(rows_[i]));
        ws.table.SetFlag(rows_[i], static_cast<std::uint8_t>(flags_[i]));
        flags_[i] = now;
    }
}

std::size_t RowsStep::MemoryBytes() const {
    return SharedBytes() + rows_.MemoryBytes();
}

// With first row 5 and count 3 only an insertion at 8 qualifies. Once an undo has filled rows_,
// the range is no longer read, so the step can't grow.
bool RowsStep::ExtendsInsertion(int at) const {
    return change_ == Change::Inserted && rows_.Count() == 0 &&
           at == insertedFirst_ + insertedCount_;
}

void RowsStep::ExtendInsertion(int count) {
    insertedCount_ += count;
}

void RowsStep::Exchange(Workspace& ws, bool undo) {
    // True for undoing a removal and for redoing an insertion; the other two cases take rows out.
    const bool putBack = (change_ == Change::Removed) == undo;
    if (putBack) {
        ws.table.PutBack(rows_);
        return;
    }
    // First undo of an insertion: the range becomes a list of places, 5, 6, 7 for first row 5 and
    // count 3. Taking the rows only now includes what later extensions added.
    if (rows_.Count() == 0) {
        std::vector<int> places(static_cast<std::size_t>(insertedCount_));
        std::iota(places.begin(), places.end(), insertedFirst_);
        rows_ = SongTable::TakenRows::At(std::move(places));
    }
    ws.table.TakeRowsAt(rows_);
}

std::unique_ptr<RowsStep> MakeInsertionStep(std::string description, const TableViewState& before,
                                            const Workspace& after, int first, int count) {
    auto step = std::make_unique<RowsStep>(std::move(description), before, after,
                                           RowsStep::Change::Inserted, SongTable::TakenRows());
    step->insertedFirst_ = first;
    step->insertedCount_ = count;
    return step;
}

std::size_t OrderStep::MemoryBytes() const {
    return SharedBytes() + order_.capacity() * sizeof(int);
}

void OrderStep::Exchange(Workspace& ws, bool undo) {
    if (order_.empty()) return;
    if (!undo) {
        ws.table.Permute(order_);
        return;
    }
    // Row order[i] moved to i + 1; moving it back is the inverse order.
    std::vector<int> back(order_.size());
    // For order {3, 1, 2} this gives back {2, 3, 1}.
    for (std::size_t i = 0; i < order_.size(); ++i)
        back[static_cast<std::size_t>(order_[i] - 1)] = static_cast<int>(i) + 1;
    ws.table.Permute(back);
}

WholeTableStep::Held WholeTableStep::TakeFrom(Workspace& ws) {
    Held held;
    held.table = std::exchange(ws.table, SongTable());
    held.databasePath = ws.settings.databasePath;
    held.databaseSeenPath = ws.databaseSeenPath;
    held.databaseSeen = ws.databaseSeen;
    held.renameJournal = std::move(ws.database.renameJournal);
    held.textsAsRead = std::move(ws.textsAsRead);
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    ws.textsAsRead.clear();
    return held;
}

// held_ is declared before memory_, so the size is measured on the table already moved in.
WholeTableStep::WholeTableStep(std::string description, const TableViewState& before,
                               const Workspace& after, Held old)
    : TableStep(std::move(description), before, after),
      held_(std::move(old)),
      memory_(SharedBytes() + held_.table.MemoryBytes()) {}

// The database path, seen state, journal and kept texts travel with the table they belong to;
// swapping only some would pair one table with another's database.
void WholeTableStep::Exchange(Workspace& ws, bool) {
    std::swap(ws.table, held_.table);
    std::swap(ws.settings.databasePath, held_.databasePath);
    std::swap(ws.databaseSeenPath, held_.databaseSeenPath);
    std::swap(ws.databaseSeen, held_.databaseSeen);
    std::swap(ws.database.renameJournal, held_.renameJournal);
    std::swap(ws.textsAsRead, held_.textsAsRead);
}

}  // namespace trackfold
