/*
 * Works out which cells a write would really change, then makes those changes as one undoable
 * step. The list from the first function is meant for the second, with the table unchanged in
 * between, since the old texts in it are what Undo puts back.
 */
#include "database/cellchanges.h"

#include <memory>

#include "database/textsasread.h"

namespace trackfold {

namespace {

// The cells by row number: a later step that moves rows (a sort, a delete) is taken back first.
class CellChangesStep : public UndoStep {
  public:
    CellChangesStep(std::vector<CellChange> changes, std::string description)
        : changes_(std::move(changes)), description_(std::move(description)) {}

    std::string Description() const override { return description_; }
    Result<void> Undo(Workspace& ws) override { return Put(ws, &CellChange::before); }
    Result<void> Redo(Workspace& ws) override { return Put(ws, &CellChange::after); }
    std::size_t MemoryBytes() const override {
        std::size_t bytes = sizeof *this + changes_.capacity() * sizeof(CellChange);
        for (const CellChange& c : changes_) bytes += c.before.capacity() + c.after.capacity();
        return bytes;
    }

  private:
    // Sets Modified on Undo as well, since the table changes either way.
    Result<void> Put(Workspace& ws, std::string CellChange::*text) {
        for (const CellChange& c : changes_)
            if (ws.table.IsDataRow(c.row)) ws.table.SetCell(c.row, c.column, c.*text);
        ws.Modified = true;
        return {};
    }

    std::vector<CellChange> changes_;
    std::string description_;
};

}  // namespace

std::vector<CellChange> ChangesOfWriting(const SongTable& table, const std::vector<int>& rows,
                                         const std::vector<CellValue>& values) {
    // Writing Album "X" and Year "1999" to rows 3 and 5, where row 3 has that year already, gives
    // three changes: Album in 3, then Album and Year in 5.
    std::vector<CellChange> changes;
    for (int row : rows)
        for (const auto& [column, value] : values)
            if (table.Cell(row, column) != value)
                changes.push_back({row, column, std::string(table.Cell(row, column)), value});
    return changes;
}

void MakeCellChanges(Workspace& ws, std::vector<CellChange> changes, std::string description) {
    // An empty list leaves Modified and the undo history alone.
    if (changes.empty()) return;
    for (const CellChange& c : changes) {
        // Must come before SetCell, while the cell still holds its old text.
        KeepTextsBeforeEdit(ws, c.row, c.column);
        ws.table.SetCell(c.row, c.column, c.after);
    }
    ws.Modified = true;
    ws.undo.Record(std::make_unique<CellChangesStep>(std::move(changes), std::move(description)));
}

}  // namespace trackfold
