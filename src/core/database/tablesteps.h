#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/undohistory.h"
#include "database/workspace.h"

namespace trackfold {

// The few kinds of change the table commands make, as steps that keep only what changed. Each
// step exchanges what it keeps with what the table holds (undo and redo are the same exchange),
// so it never holds both the old and the new texts.

// What the grid shows around the table: put back with each step, as the command left it or as it
// found it.
struct TableViewState {
    Cursor cursor;
    bool modified = false;
    int sortColumn = 0;
    SortIndicators sortIndicators;
    bool searchBoxVisible = true;

    static TableViewState Of(const Workspace& ws);
    void ApplyTo(Workspace& ws) const;
};

// The parts every table step shares: its description and the view before and after.
class TableStep : public UndoStep {
  public:
    TableStep(std::string description, const TableViewState& before, const Workspace& after)
        : description_(std::move(description)),
          before_(before),
          after_(TableViewState::Of(after)) {}

    std::string Description() const override { return description_; }
    Result<void> Undo(Workspace& ws) override;
    Result<void> Redo(Workspace& ws) override;
    // The command went on after the step was made (a field box typed into the same cell).
    void SetViewAfter(const Workspace& ws) { after_ = TableViewState::Of(ws); }

  protected:
    // Changes the table back (undo) or forth (redo).
    virtual void Exchange(Workspace& ws, bool undo) = 0;
    std::size_t SharedBytes() const { return sizeof(*this) + description_.capacity(); }

  private:
    std::string description_;
    TableViewState before_;
    TableViewState after_;
};

// The texts of a set of cells, packed into one string: most often of one column (a clear, an
// equalize, an edit), else each cell names its own.
class CellTextsStep : public TableStep {
  public:
    struct Texts {
        Column column = kArtist;
        std::vector<std::int32_t> rows;
        // Empty while every cell is of `column`.
        std::vector<std::uint8_t> columns;
        std::string bytes;
        // Where each cell's text ends in `bytes`.
        std::vector<std::uint32_t> ends;

        bool empty() const { return rows.empty(); }
        void Add(int row, Column column, std::string_view text);
        Column ColumnAt(std::size_t i) const {
            return columns.empty() ? column : static_cast<Column>(columns[i]);
        }
        std::string_view TextAt(std::size_t i) const {
            const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
            return std::string_view(bytes).substr(begin, ends[i] - begin);
        }
    };

    CellTextsStep(std::string description, const TableViewState& before, const Workspace& after,
                  Texts old)
        : TableStep(std::move(description), before, after), texts_(std::move(old)) {}

    std::size_t MemoryBytes() const override;
    // The step holds exactly this one cell.
    bool IsCell(int row, Column column) const {
        return texts_.rows.size() == 1 && texts_.rows[0] == row && texts_.ColumnAt(0) == column;
    }

  protected:
    void Exchange(Workspace& ws, bool undo) override;

  private:
    Texts texts_;
};

// The flag bytes of a set of rows.
class FlagsStep : public TableStep {
  public:
    FlagsStep(std::string description, const TableViewState& before, const Workspace& after,
              std::vector<std::int32_t> rows, std::string flags)
        : TableStep(std::move(description), before, after),
          rows_(std::move(rows)),
          flags_(std::move(flags)) {}

    std::size_t MemoryBytes() const override;

  protected:
    void Exchange(Workspace& ws, bool undo) override;

  private:
    std::vector<std::int32_t> rows_;
    std::string flags_;
};

// Rows that left the table (removed: undo puts them back) or came into it (inserted: undo takes
// them out again).
class RowsStep : public TableStep {
  public:
    enum class Change { Removed, Inserted };
    RowsStep(std::string description, const TableViewState& before, const Workspace& after,
             Change change, SongTable::TakenRows rows)
        : TableStep(std::move(description), before, after),
          change_(change),
          rows_(std::move(rows)) {}

    std::size_t MemoryBytes() const override;
    // Rows inserted at `first` … the last of them; an insertion just after extends the step.
    bool ExtendsInsertion(int at) const;
    void ExtendInsertion(int count);

  protected:
    void Exchange(Workspace& ws, bool undo) override;

  private:
    Change change_;
    SongTable::TakenRows rows_;
    // An insertion keeps its range until it is first undone.
    int insertedFirst_ = 0;
    int insertedCount_ = 0;
    friend std::unique_ptr<RowsStep> MakeInsertionStep(std::string, const TableViewState&,
                                                       const Workspace&, int, int);
};

std::unique_ptr<RowsStep> MakeInsertionStep(std::string description, const TableViewState& before,
                                            const Workspace& after, int first, int count);

// A new order of the data rows: data row i became old data row order[i - 1]. Without an order
// only the sort key and its indicators changed.
class OrderStep : public TableStep {
  public:
    OrderStep(std::string description, const TableViewState& before, const Workspace& after,
              std::vector<int> order)
        : TableStep(std::move(description), before, after), order_(std::move(order)) {}

    std::size_t MemoryBytes() const override;

  protected:
    void Exchange(Workspace& ws, bool undo) override;

  private:
    std::vector<int> order_;
};

// The whole table, where a command replaced it, with the database it belonged to.
class WholeTableStep : public TableStep {
  public:
    struct Held {
        SongTable table;
        std::string databasePath;
        std::string databaseSeenPath;
        FileState databaseSeen;
        std::unique_ptr<RenameJournal> renameJournal;
        std::unordered_map<std::string, TagFields> textsAsRead;
    };
    // Takes the table out of the workspace, leaving the empty table in its place.
    static Held TakeFrom(Workspace& ws);

    WholeTableStep(std::string description, const TableViewState& before, const Workspace& after,
                   Held old);

    std::size_t MemoryBytes() const override { return memory_; }

  protected:
    void Exchange(Workspace& ws, bool undo) override;

  private:
    Held held_;
    std::size_t memory_;
};

}  // namespace trackfold
