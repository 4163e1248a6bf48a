/*
 * Records finished table changes in the workspace's undo history and leaves out those that changed
 * nothing. A recording object takes the view state as it is constructed, so it has to exist before
 * the command touches the table or the cursor. After the change its recording method combines that
 * earlier view, the workspace as it is now and the kept data into a step. Apart from an insertion
 * that joins the newest step, each step goes through RecordChange.
 */
#include "database/changerecording.h"

#include <algorithm>
#include <cstdint>

namespace trackfold {

void RecordChange(Workspace& ws, std::unique_ptr<UndoStep> step) {
    // A negative setting counts as 0; cast to an unsigned size it would become an enormous limit.
    const std::int32_t megabytes = std::max<std::int32_t>(ws.settings.undoMemoryMB, 0);
    // Megabytes become bytes: 64 gives 67108864. Passing the limit with each change lets a new
    // setting apply from the next recorded step.
    ws.undo.SetMemoryLimit(static_cast<std::size_t>(megabytes) << 20);
    ws.undo.Record(std::move(step));
}

std::string RowCountText(int rows) {
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

std::string ColumnTitle(int column) {
    return column >= 0 && column < kColumnCount ? kColumnTitles[static_cast<std::size_t>(column)]
                                                : "";
}

void CellTextsRecording::Record(Workspace& ws, std::string description) {
    if (texts_.empty()) return;
    RecordChange(ws, std::make_unique<CellTextsStep>(std::move(description), before_, ws,
                                                     std::move(texts_)));
    // A moved-from object has no promised content; emptying it makes a second Record stop at the
    // check above.
    texts_ = {};
}

FlagsRecording::FlagsRecording(const Workspace& ws) : before_(TableViewState::Of(ws)) {
    const int rows = ws.table.DataRowCount();
    flags_.resize(static_cast<std::size_t>(rows));
    // Data rows count from 1 and the snapshot from 0, so the flags of row 5 are in flags_[4].
    for (int r = 1; r <= rows; ++r)
        flags_[static_cast<std::size_t>(r - 1)] = static_cast<char>(ws.table.Flag(r));
}

int FlagsRecording::Record(Workspace& ws, std::string description) {
    std::vector<std::int32_t> rows;
    std::string old;
    // Flag commands never change the row count; a row beyond the snapshot would be new.
    const int count = std::min(ws.table.DataRowCount(), static_cast<int>(flags_.size()));
    for (int r = 1; r <= count; ++r) {
        const char was = flags_[static_cast<std::size_t>(r - 1)];
        if (static_cast<char>(ws.table.Flag(r)) == was) continue;
        rows.push_back(r);
        // `rows` and `old` grow together: old[i] is the earlier flag byte of rows[i].
        old.push_back(was);
    }
    // Counted before `rows` is moved into the step.
    const int changed = static_cast<int>(rows.size());
    if (changed > 0)
        RecordChange(ws, std::make_unique<FlagsStep>(std::move(description), before_, ws,
                                                     std::move(rows), std::move(old)));
    return changed;
}

void RowsRecording::RecordRemoved(Workspace& ws, SongTable::TakenRows rows,
                                  std::string description) {
    if (rows.Count() == 0) return;
    RecordChange(ws, std::make_unique<RowsStep>(std::move(description), before_, ws,
                                                RowsStep::Change::Removed, std::move(rows)));
}

void RowsRecording::RecordInserted(Workspace& ws, int first, int count, std::string description) {
    if (count <= 0) return;
    if (ws.undo.GroupOpen()) {
        if (auto* newest = dynamic_cast<RowsStep*>(ws.undo.Newest());
            newest && newest->ExtendsInsertion(first)) {
            // The joined step keeps its own description and earlier view; those of this recording
            // are dropped.
            newest->ExtendInsertion(count);
            newest->SetViewAfter(ws);
            return;
        }
    }
    RecordChange(ws, MakeInsertionStep(std::move(description), before_, ws, first, count));
}

void RowsRecording::RecordOrder(Workspace& ws, std::vector<int> order, std::string description) {
    const TableViewState after = TableViewState::Of(ws);
    const bool viewChanged =
        after.cursor.row != before_.cursor.row || after.cursor.column != before_.cursor.column ||
        after.modified != before_.modified || after.sortColumn != before_.sortColumn ||
        after.sortIndicators.on != before_.sortIndicators.on ||
        after.searchBoxVisible != before_.searchBoxVisible;
    // A sort that moves no row can still change the sort column, and that alone is worth a step.
    if (order.empty() && !viewChanged) return;
    RecordChange(
        ws, std::make_unique<OrderStep>(std::move(description), before_, ws, std::move(order)));
}

}  // namespace trackfold
