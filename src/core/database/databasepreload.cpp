#include "database/databasepreload.h"

#include "database/databasefile.h"
#include "database/sorting.h"

namespace trackfold {

DatabasePreload::DatabasePreload(std::string path, SortOrder order) : path_(std::move(path)) {
    // The path is copied into the task: the thread shares nothing with its owner until Take.
    read_ = std::async(std::launch::async, [path = path_, order = std::move(order)] {
        Read read;
        read.file = StateOf(path);
        if (!read.file.found) return read;
        const bool keyed = !order.keys.empty();
        // The order is checked a piece at a time behind the reader, while the rows it has just
        // written are still in the cache, instead of in one more pass over the whole table.
        int checked = 1;
        bool inOrder = true;
        auto checkUpTo = [&](int row) {
            if (keyed && inOrder && row > checked)
                inOrder = RowsInOrder(read.table, order, checked, row);
            checked = row;
        };
        read.result = ReadDatabaseFile(path, read.file.size, read.table, true,
                                       [&](int row, std::int32_t declared) {
                                           read.progress.emplace_back(row, declared);
                                           checkUpTo(row);
                                       });
        // A load sorts only what it read whole.
        if (read.result.status == QtbStatus::Ok && keyed) {
            checkUpTo(read.table.LastRow());
            if (!inOrder) SortRows(read.table, order);
            read.sortedBy = order;
        }
        return read;
    });
}

}  // namespace trackfold
