// Arbitrary bytes as a database file: the reader must keep the table's invariants whatever the
// file says, what it read must survive a save and a second read unchanged, and the header alone
// must decide what the header decides.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/qtbformat.h"
#include "database/songtable.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckInvariants(const trackfold::SongTable& table) {
    Require(table.RowCount() >= 2);
    for (int c = 0; c < trackfold::kColumnCount; ++c)
        Require(table.Cell(0, static_cast<trackfold::Column>(c)) == trackfold::kColumnTitles[c]);
    for (int r = 1; r <= table.LastRow(); ++r) {
        const auto& time = table.Cell(r, trackfold::kTime);
        Require(time.empty() || time.size() == 4);
        for (int c = 0; c <= trackfold::kPath; ++c)
            Require(table.Cell(r, static_cast<trackfold::Column>(c)).find('\0') ==
                    std::string::npos);
    }
}

bool SameDataRows(const trackfold::SongTable& a, int aFirst, const trackfold::SongTable& b,
                  int bFirst, int count) {
    for (int i = 0; i < count; ++i)
        if (!(a.Row(aFirst + i) == b.Row(bFirst + i))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    SongTable table;
    QtbReadResult result = ReadQtb(bytes, table, true);
    CheckInvariants(table);
    Require(result.rowsRead <= result.declaredRows || result.rowsRead == 0);
    if (result.status == QtbStatus::Ok) Require(table.DataRowCount() == result.declaredRows);
    if (result.rowsRead > 0) Require(table.DataRowCount() == result.rowsRead);
    // The header alone, as a load judges it before reading on, decides what the header decides.
    const QtbReadResult header = CheckQtbHeader(bytes.substr(0, kQtbHeaderSize));
    Require(header.status == QtbStatus::Ok ? result.tableChanged
                                           : header.status == result.status && !result.tableChanged);

    // Fed in pieces whose sizes the input's own bytes choose, the read ends the same way.
    SongTable pieces;
    QtbReader reader(pieces, true, size);
    std::size_t offset = 0;
    std::size_t available = 1 + (size > 0 ? data[0] % 64 : 0);
    while (!reader.Finished()) {
        const std::size_t n = std::min(available, size - offset);
        const std::size_t used = reader.Feed(bytes.substr(offset, n), offset + n == size);
        Require(used <= n);
        offset += used;
        available = used != 0 ? 1 + data[offset % size] % 64 : available + 1 + available / 2;
    }
    Require(reader.Result().status == result.status &&
            reader.Result().rowsRead == result.rowsRead &&
            reader.Result().failedRow == result.failedRow);
    Require(pieces.RowCount() == table.RowCount());
    Require(SameDataRows(table, 1, pieces, 1, table.DataRowCount()));

    const std::string saved = RenderQtb(table);
    SongTable again;
    Require(ReadQtb(saved, again, true).status == QtbStatus::Ok);
    Require(again.RowCount() == table.RowCount());
    Require(SameDataRows(table, 1, again, 1, table.DataRowCount()));
    Require(RenderQtb(again) == saved);

    // Appending keeps the rows that were there and adds exactly the rows read.
    SongTable appended;
    SongRow first;
    first.cells[kArtist] = "kept";
    first.flag = 0xC0;
    appended.SetRow(1, first);
    appended.Append(first);
    QtbReadResult appendResult = ReadQtb(bytes, appended, false);
    CheckInvariants(appended);
    Require(appended.Row(1) == first && appended.Row(2) == first);
    Require(appendResult.rowsRead == result.rowsRead && appendResult.status == result.status);
    Require(appended.DataRowCount() == 2 + appendResult.rowsRead);
    if (result.rowsRead > 0) Require(SameDataRows(table, 1, appended, 3, result.rowsRead));
    return 0;
}
