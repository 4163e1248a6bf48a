#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/tablesteps.h"
#include "database/workspace.h"

namespace trackfold {

// What the table commands call to make their changes undoable: each keeps what it is about to
// change and records one step when the change is done. A command that changes the table in
// several ways holds an UndoGroup over them.

// Records `step` within the bound the settings give the history.
void RecordChange(Workspace& ws, std::unique_ptr<UndoStep> step);

// "1 row", "12 rows".
std::string RowCountText(int rows);
// The column's title ("Album").
std::string ColumnTitle(int column);

// The texts of cells before the command changes them: Keep each cell before changing it.
class CellTextsRecording {
  public:
    explicit CellTextsRecording(const Workspace& ws) : before_(TableViewState::Of(ws)) {}
    void Keep(const SongTable& table, int row, Column column) {
        texts_.Add(row, column, table.Cell(row, column));
    }
    int Count() const { return static_cast<int>(texts_.rows.size()); }
    // Records the step when any cell was kept.
    void Record(Workspace& ws, std::string description);

  private:
    TableViewState before_;
    CellTextsStep::Texts texts_;
};

// The flag bytes of every data row before the command; the step keeps those it changed.
class FlagsRecording {
  public:
    explicit FlagsRecording(const Workspace& ws);
    // Records the step when a flag changed; answers how many rows' flags did.
    int Record(Workspace& ws, std::string description);

  private:
    TableViewState before_;
    std::string flags_;
};

// The view before a command that inserts, removes or reorders rows.
class RowsRecording {
  public:
    explicit RowsRecording(const Workspace& ws) : before_(TableViewState::Of(ws)) {}
    // The rows the command took out with SongTable::TakeRowsIf.
    void RecordRemoved(Workspace& ws, SongTable::TakenRows rows, std::string description);
    // `count` rows inserted at `first`. Within a group an insertion just after the last one
    // joins it (a hundred files added one by one are one step).
    void RecordInserted(Workspace& ws, int first, int count, std::string description);
    // The data rows reordered: data row i is old data row order[i - 1] (an empty order moved
    // none). Nothing is recorded when neither the order nor the view changed.
    void RecordOrder(Workspace& ws, std::vector<int> order, std::string description);

  private:
    TableViewState before_;
};

}  // namespace trackfold
