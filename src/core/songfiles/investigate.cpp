/*
 * Turns a flag stored with each row into the table's selection and reports the number of matches
 * in a message box. The two public functions pass their flag and wording to one shared routine,
 * which reads only the table.
 */
#include "songfiles/investigate.h"

#include "database/changerecording.h"
#include "database/commandguard.h"
#include "database/rowprimitives.h"

namespace trackfold {

namespace {

InvestigateOutcome SelectByBit(Workspace& ws, UserInterface& ui, RowFlag bit,
                               const std::string& had, const std::string& nowSelected) {
    CommandGuard guard(ws);
    // Without the guard the default outcome goes back: the selection stays as it was and no
    // message appears.
    if (!guard.Acquired()) return {};
    InvestigateOutcome outcome;
    outcome.ran = true;
    {
        // The inner block ends this object's life before the message box opens.
        BusyCursor busy(ui);
        const int rows = ws.table.CatalogueRowCount();
        FlagsRecording recording(ws);
        for (int row = 1; row < ws.table.RowCount(); ++row) {
            // The loop also visits rows past the catalogue's: with 3 catalogue rows and RowCount()
            // 5, row 4 gets false whatever its flag, so it is not counted.
            const bool has = row <= rows && ws.table.HasFlag(row, bit);
            SelectedFlag(ws.table, row, false, true, has);
            if (has) ++outcome.count;
        }
        recording.Record(ws, bit == kHasTag ? "select files with tags" : "select files with memos");
    }
    outcome.files = ws.table.CatalogueRowCount();
    outcome.message = "Of " + std::to_string(outcome.files) + " files, " +
                      std::to_string(outcome.count) + had + "\r" + nowSelected;
    ui.ShowMessage(outcome.message);
    ui.RepaintGrid();
    return outcome;
}

}  // namespace

InvestigateOutcome SelectFilesWithTags(Workspace& ws, UserInterface& ui) {
    return SelectByBit(ws, ui, kHasTag, " had Id3 tags.",
                       "The files with ID3 tags are now selected.");
}

InvestigateOutcome SelectFilesWithMemos(Workspace& ws, UserInterface& ui) {
    return SelectByBit(ws, ui, kHasMemo, " had memos.", "The files with memos are now selected.");
}

}  // namespace trackfold
