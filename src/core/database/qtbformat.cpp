#include "database/qtbformat.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace trackfold {

namespace {

constexpr std::string_view kMagic = "QTBDB";
constexpr std::string_view kBanner = "Trackfold 2.0 database";
constexpr std::size_t kBannerSize = 255;
constexpr std::size_t kRowCountOffset = 261;
constexpr std::size_t kVersionOffset = 265;
constexpr unsigned char kEndOfText = 26;
constexpr unsigned char kVersion = 1;
constexpr unsigned char kRowMarker = 255;
constexpr unsigned char kFlagRecord = 8;
constexpr unsigned char kTimeRecord = 9;
constexpr std::size_t kTimeSize = 4;
// Identifier and length.
constexpr std::size_t kRecordHead = 5;
// Marker and flag record: the least the writer puts into a row.
constexpr std::size_t kSmallestWrittenRow = 1 + kRecordHead + 1;
// Progress is told for the first row, every this many rows and the last: a call per row would
// cost more than the whole parse at a million rows.
constexpr int kProgressInterval = 1024;
// How many more bytes a row with text takes in the table than in the file, at most.
constexpr std::size_t kStoredRowExcess = 2 * kColumnCount - (kSmallestWrittenRow + kRecordHead + 1);

std::int32_t ReadInt32(const unsigned char* p) {
    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 |
                      static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

char* WriteInt32(char* out, std::uint32_t v) {
    out[0] = static_cast<char>(v & 0xFF);
    out[1] = static_cast<char>((v >> 8) & 0xFF);
    out[2] = static_cast<char>((v >> 16) & 0xFF);
    out[3] = static_cast<char>((v >> 24) & 0xFF);
    return out + 4;
}

char* WriteRecord(char* out, unsigned char id, std::string_view value, bool terminate) {
    *out++ = static_cast<char>(id);
    out = WriteInt32(out, static_cast<std::uint32_t>(value.size() + (terminate ? 1 : 0)));
    std::memcpy(out, value.data(), value.size());
    out += value.size();
    if (terminate) *out++ = '\0';
    return out;
}

std::size_t RenderedRowSize(const CellViews& cells) {
    std::size_t size = kSmallestWrittenRow;
    for (int c = 0; c <= kPath; ++c)
        if (const std::size_t cell = cells[static_cast<std::size_t>(c)].size(); cell != 0)
            size += kRecordHead + cell + 1;
    if (cells[kTime].size() == kTimeSize) size += kRecordHead + kTimeSize;
    return size;
}

enum class RowEnd { Complete, Damaged, NeedMore };

// The length of a text record's text: up to its first byte 0, or all of it when there is none.
std::size_t TextLength(const char* value, std::size_t size) {
    const void* zero = std::memchr(value, 0, size);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - value) : size;
}

// Copies a text record's text to `out` and answers its length (TextLength). The texts are short,
// so the copy and the search for byte 0 run inline, together, 16 bytes at a time while the record
// lies before `end`; `out` must have room for the record's size and 16 bytes more.
std::size_t CopyText(char* out, const char* value, std::size_t size, const unsigned char* end) {
    std::size_t at = 0;
#ifdef __SSE2__
    const auto* limit = reinterpret_cast<const char*>(end);
    // Where a load of 16 bytes would pass the end of the bytes at hand; nearly always past the
    // text.
    const std::ptrdiff_t ahead = limit - value - 16;
    const std::size_t safe = ahead >= static_cast<std::ptrdiff_t>(size) ? size
                             : ahead > 0 ? static_cast<std::size_t>(ahead)
                                         : 0;
    for (; at < safe; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), chunk);
        const auto zeros =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_setzero_si128())));
        if (zeros != 0) return std::min(size, at + static_cast<std::size_t>(__builtin_ctz(zeros)));
    }
    if (at >= size) return size;
#endif
    const std::size_t length = at + TextLength(value + at, size - at);
    std::memcpy(out + at, value + at, length - at);
    return length;
}

// Walks the records of one row whose marker has been taken from data[0, size), handing each to
// `record(id, value, valueSize)`; `pos` ends on the byte after the row. Unless `atEnd`, the file
// goes on after `size`, so a row that reaches that far needs more bytes before it can be read.
// Damaged when a record is cut short by the end of the file or has a negative length. `record`
// may answer false to stop the walk, which then answers Complete with `pos` where it stopped.
template <typename Record>
RowEnd WalkRecords(const unsigned char* data, std::size_t size, bool atEnd, std::size_t& pos,
                   Record record) {
    const RowEnd cut = atEnd ? RowEnd::Damaged : RowEnd::NeedMore;
    while (true) {
        if (size - pos <= kRecordHead) {
            if (pos >= size) return atEnd ? RowEnd::Complete : RowEnd::NeedMore;
            if (data[pos] == kRowMarker) return RowEnd::Complete;
            // A row may also end before its first record, which keeps a bare marker from being
            // misread as the start of one.
            if (pos == size - 1) return atEnd ? RowEnd::Complete : RowEnd::NeedMore;
            if (size - pos < kRecordHead) return cut;
        } else if (data[pos] == kRowMarker) {
            return RowEnd::Complete;
        }
        const unsigned char id = data[pos];
        const std::int32_t length = ReadInt32(data + pos + 1);
        if (length < 0) return RowEnd::Damaged;
        if (static_cast<std::size_t>(length) > size - pos - kRecordHead) return cut;
        const char* value = reinterpret_cast<const char*>(data + pos + kRecordHead);
        if (!record(id, value, static_cast<std::size_t>(length))) return RowEnd::Complete;
        pos += kRecordHead + static_cast<std::size_t>(length);
    }
}

// Reads a row into `cells` (views of the bytes) and `flag`, which are empty.
RowEnd ReadRowViews(const unsigned char* data, std::size_t size, bool atEnd, std::size_t& pos,
                    CellViews& cells, std::uint8_t& flag) {
    return WalkRecords(data, size, atEnd, pos,
                       [&](unsigned char id, const char* value, std::size_t valueSize) {
                           if (id <= kPath)
                               cells[id] = {value, TextLength(value, valueSize)};
                           else if (id == kFlagRecord && valueSize == 1)
                               flag = static_cast<std::uint8_t>(value[0]);
                           else if (id == kTimeRecord && valueSize == kTimeSize)
                               cells[kTime] = {value, kTimeSize};
                           return true;
                       });
}

// Reads a row the way the writer lays it out (its cells in column order, less than 64 KiB of
// text) with each text copied once, straight into the table. False, with nothing added and `pos`
// where it was, for any other row, which ReadRowViews then reads.
bool ReadRowInPlace(const unsigned char* data, std::size_t size, bool atEnd, std::size_t& pos,
                    SongTable& table, RowEnd& end) {
    const std::size_t start = pos;
    const std::size_t room = std::min(size - pos, SongTable::kMaxWrittenText);
    char* texts = table.RowRoom(room);
    SongTable::TextEnds ends{};
    std::size_t written = 0;
    int nextColumn = 0;
    std::uint8_t flag = 0;
    const char* time = nullptr;
    bool asWritten = true;
    end = WalkRecords(
        data, size, atEnd, pos, [&](unsigned char id, const char* value, std::size_t valueSize) {
            int column;
            if (id <= kPath) {
                column = id;
            } else if (id == kTimeRecord && valueSize == kTimeSize) {
                column = kTime;
            } else {
                if (id == kFlagRecord && valueSize == 1) flag = static_cast<std::uint8_t>(value[0]);
                return true;
            }
            if (column < nextColumn || written + valueSize > room) {
                asWritten = false;
                return false;
            }
            for (; nextColumn < column; ++nextColumn)
                ends[static_cast<std::size_t>(nextColumn)] = static_cast<std::uint16_t>(written);
            if (column == kTime) {
                time = value;
            } else {
                written += CopyText(texts + written, value, valueSize, data + size);
            }
            ends[static_cast<std::size_t>(column)] = static_cast<std::uint16_t>(written);
            nextColumn = column + 1;
            return true;
        });
    if (!asWritten) {
        pos = start;
        return false;
    }
    if (end != RowEnd::Complete) return true;
    for (; nextColumn < kColumnCount; ++nextColumn)
        ends[static_cast<std::size_t>(nextColumn)] = static_cast<std::uint16_t>(written);
    table.AppendWritten(ends, flag, time);
    return true;
}

}  // namespace

std::string QtbErrorMessage(const QtbReadResult& result) {
    switch (result.status) {
        case QtbStatus::Ok:
            return {};
        case QtbStatus::InvalidFormat:
            return "Invalid file format...";
        case QtbStatus::InvalidVersion:
            return "Invalid version: " + std::to_string(result.version) + ".00 !" + "\r" +
                   "See Brumlo WHQ for more information... Software->Brumlo software->Trkfold";
        case QtbStatus::RowHeaderDamaged:
            return "Row " + std::to_string(result.failedRow) + " header damaged. Aborting...";
        case QtbStatus::RowDamaged:
            return "Row " + std::to_string(result.failedRow) + " damaged. Aborting...";
    }
    return {};
}

std::string QtbFaultText(const QtbReadResult& result) {
    const std::string row = std::to_string(result.failedRow);
    switch (result.status) {
        case QtbStatus::Ok:
            return {};
        case QtbStatus::InvalidFormat:
            return "invalid file format";
        case QtbStatus::InvalidVersion:
            return "invalid version " + std::to_string(result.version);
        case QtbStatus::RowHeaderDamaged:
            return "row " + row + " header damaged";
        case QtbStatus::RowDamaged:
            return "row " + row + " damaged";
    }
    return {};
}

void WriteQtb(const SongTable& table, const QtbSink& sink) {
    // Large enough that the pieces go to the file without another copy, small enough to stay in
    // the cache while they are rendered.
    constexpr std::size_t kPieceSize = 1 << 18;
    // Filled row by row and handed on whole: no byte of it is set twice.
    std::size_t capacity = kPieceSize;
    auto piece = std::make_unique_for_overwrite<char[]>(capacity);
    char* out = piece.get();
    std::memcpy(out, kMagic.data(), kMagic.size());
    out += kMagic.size();
    std::memset(out, ' ', kBannerSize);
    std::memcpy(out, kBanner.data(), kBanner.size());
    out += kBannerSize;
    *out++ = static_cast<char>(kEndOfText);
    out = WriteInt32(out, static_cast<std::uint32_t>(table.DataRowCount()));
    *out++ = static_cast<char>(kVersion);

    for (int r = 1; r <= table.LastRow(); ++r) {
        const CellViews cells = table.Cells(r);
        const std::size_t rowSize = RenderedRowSize(cells);
        std::size_t used = static_cast<std::size_t>(out - piece.get());
        if (used + rowSize > capacity) {
            sink({piece.get(), used});
            out = piece.get();
            used = 0;
            if (rowSize > capacity) {
                capacity = rowSize;
                piece = std::make_unique_for_overwrite<char[]>(capacity);
                out = piece.get();
            }
        }
        *out++ = static_cast<char>(kRowMarker);
        for (int c = 0; c <= kPath; ++c)
            if (const std::string_view cell = cells[static_cast<std::size_t>(c)]; !cell.empty())
                out = WriteRecord(out, static_cast<unsigned char>(c), cell, true);
        *out++ = static_cast<char>(kFlagRecord);
        out = WriteInt32(out, 1);
        *out++ = static_cast<char>(table.Flag(r));
        if (const std::string_view time = cells[kTime]; time.size() == kTimeSize)
            out = WriteRecord(out, kTimeRecord, time, false);
    }
    sink({piece.get(), static_cast<std::size_t>(out - piece.get())});
}

std::string RenderQtb(const SongTable& table) {
    std::string bytes;
    WriteQtb(table, [&](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

QtbReadResult CheckQtbHeader(std::string_view bytes) {
    QtbReadResult result;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < kQtbHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) {
        result.status = QtbStatus::InvalidFormat;
        return result;
    }
    result.declaredRows = ReadInt32(data + kRowCountOffset);
    result.version = data[kVersionOffset];
    if (result.version != kVersion)
        result.status = QtbStatus::InvalidVersion;
    else if (result.declaredRows < 1)
        result.status = QtbStatus::InvalidFormat;
    return result;
}

QtbReadResult ReadQtb(std::string_view bytes, SongTable& table, bool replace,
                      const QtbProgress& progress) {
    QtbReader reader(table, replace, bytes.size(), progress);
    reader.Feed(bytes, true);
    return reader.Result();
}

QtbReader::QtbReader(SongTable& table, bool replace, std::size_t fileSize, QtbProgress progress)
    : table_(table), replace_(replace), fileSize_(fileSize), progress_(std::move(progress)) {}

void QtbReader::Fail(QtbStatus status, int row) {
    result_.status = status;
    result_.failedRow = row;
    finished_ = true;
}

std::size_t QtbReader::ReadHeader(std::string_view bytes, bool atEnd) {
    if (bytes.size() < kQtbHeaderSize && !atEnd) return 0;
    const QtbReadResult header = CheckQtbHeader(bytes);
    result_.declaredRows = header.declaredRows;
    result_.version = header.version;
    if (header.status != QtbStatus::Ok) {
        Fail(header.status, 0);
        return 0;
    }
    headerRead_ = true;
    result_.tableChanged = true;
    if (replace_) {
        table_.Clear();
        // The row count is only a claim; the file's size bounds how many written rows it holds.
        // Appending leaves the growth to the table, so that many small files added one after the
        // other do not move the whole table each time.
        const std::size_t fits =
            fileSize_ > kQtbHeaderSize ? (fileSize_ - kQtbHeaderSize) / kSmallestWrittenRow : 0;
        const std::size_t rows = std::min(
            {static_cast<std::size_t>(result_.declaredRows), fits, std::size_t{INT_MAX - 1}});
        table_.Reserve(static_cast<int>(rows));
        // A written row with text holds at least its marker, its flag record and a record head and
        // byte 0 for each text (13 bytes), the table's copy the ends of its nine cells (18 bytes):
        // the file's size and 5 bytes a row bound what the rows need, whatever their texts.
        if (fileSize_ > kQtbHeaderSize)
            table_.ReserveText(fileSize_ - kQtbHeaderSize + kStoredRowExcess * rows);
    }
    return kQtbHeaderSize;
}

std::size_t QtbReader::Feed(std::string_view bytes, bool atEnd) {
    if (finished_) return 0;
    std::size_t used = 0;
    if (!headerRead_) {
        used = ReadHeader(bytes, atEnd);
        if (!headerRead_) return used;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (; nextRow_ <= result_.declaredRows; ++nextRow_) {
        std::size_t pos = used;
        if (pos >= size && !atEnd) return used;
        if (pos >= size || data[pos] != kRowMarker) {
            Fail(QtbStatus::RowHeaderDamaged, nextRow_);
            return used;
        }
        ++pos;
        RowEnd end;
        if (!ReadRowInPlace(data, size, atEnd, pos, table_, end)) {
            CellViews cells;
            std::uint8_t flag = 0;
            end = ReadRowViews(data, size, atEnd, pos, cells, flag);
            if (end == RowEnd::Complete) table_.Append(cells, flag);
        }
        if (end != RowEnd::Complete) {
            if (end == RowEnd::Damaged) Fail(QtbStatus::RowDamaged, nextRow_);
            return used;
        }
        // The first row of a replacing read takes the place of the emptied table's empty row.
        if (replace_ && nextRow_ == 1) {
            table_.SwapRows(1, 2);
            table_.Remove(2);
        }
        used = pos;
        result_.rowsRead = nextRow_;
        if (progress_ && (nextRow_ % kProgressInterval == 0 || nextRow_ == 1 ||
                          nextRow_ == result_.declaredRows))
            progress_(nextRow_, result_.declaredRows);
    }
    finished_ = true;
    return used;
}

}  // namespace trackfold
