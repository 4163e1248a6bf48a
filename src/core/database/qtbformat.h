#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "database/songtable.h"

namespace trackfold {

// The database file: a 266-byte header (magic, banner, byte 26, row count, version) and then one
// row after the other, each a marker byte 255 and tagged records (identifier, 32-bit length,
// value). All integers are little-endian. This file is the only place that knows those bytes.
inline constexpr std::size_t kQtbHeaderSize = 266;

enum class QtbStatus {
    Ok,
    // Too short for the header, a wrong magic, or a row count below 1.
    InvalidFormat,
    InvalidVersion,
    // Row `failedRow` does not begin with its marker, or the file ends before it.
    RowHeaderDamaged,
    // A record of row `failedRow` has a negative length or runs past the end of the file.
    RowDamaged,
};

struct QtbReadResult {
    QtbStatus status = QtbStatus::Ok;
    std::uint8_t version = 0;
    std::int32_t declaredRows = 0;
    int rowsRead = 0;
    int failedRow = 0;
    // False only when the header was refused: the table was not touched.
    bool tableChanged = false;
};

// The user's message for a failed read; empty for Ok.
std::string QtbErrorMessage(const QtbReadResult& result);
// What is wrong with the file, for a message that goes on after it ("row 2 damaged").
std::string QtbFaultText(const QtbReadResult& result);

// Judges the header alone (the first kQtbHeaderSize bytes, or fewer when the file is shorter):
// Ok, InvalidFormat or InvalidVersion, with the version and the declared row count. The rest of
// a file is read only after this has passed.
QtbReadResult CheckQtbHeader(std::string_view bytes);

// Hands the bytes of the whole table as a database file to `sink`, in pieces of a few hundred
// kilobytes (a row is never split), so that a save never holds a second copy of the table.
using QtbSink = std::function<void(std::string_view piece)>;
void WriteQtb(const SongTable& table, const QtbSink& sink);
// The same bytes in one string.
std::string RenderQtb(const SongTable& table);

// Called after the first row read, every 1,024th and the last: its 1-based number within the file
// and the file's row count.
using QtbProgress = std::function<void(int row, std::int32_t declaredRows)>;

// Reads database bytes into `table`. With `replace` the table is emptied first, otherwise the rows
// go after its last row. A refused header leaves the table as it was; a damaged row stops the read
// and keeps the rows before it. Either way the table keeps at least one data row. Records the
// writer never makes are read leniently: a text without its byte 0 is taken whole, a flag record
// whose length is not 1, a time record whose length is not 4 and unknown identifiers are passed
// over.
QtbReadResult ReadQtb(std::string_view bytes, SongTable& table, bool replace,
                      const QtbProgress& progress = {});

// The same read, fed a piece at a time, so that a load never holds the whole file: Feed takes the
// bytes that follow those it has used so far and answers how many more it used (whole rows only);
// the caller hands the rest in again with more bytes after it, and `atEnd` when they reach the end
// of the file. The read has ended when Finished() is true; it always is after a Feed at the end.
class QtbReader {
  public:
    // `fileSize` bounds the rows reserved for a replacing read.
    QtbReader(SongTable& table, bool replace, std::size_t fileSize, QtbProgress progress = {});

    std::size_t Feed(std::string_view bytes, bool atEnd);
    bool Finished() const { return finished_; }
    const QtbReadResult& Result() const { return result_; }

  private:
    std::size_t ReadHeader(std::string_view bytes, bool atEnd);
    void Fail(QtbStatus status, int row);

    SongTable& table_;
    bool replace_;
    std::size_t fileSize_;
    QtbProgress progress_;
    QtbReadResult result_;
    bool headerRead_ = false;
    bool finished_ = false;
    std::int32_t nextRow_ = 1;
};

}  // namespace trackfold
