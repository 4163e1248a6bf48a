/*
 * Builds the expected bytes of the format by hand and checks the renderer and the reader against
 * them. Small helpers assemble header, marker and records, so a test can state a file exactly,
 * damage a single part of it, and compare what comes back with a table built from rows. The tables
 * of refused headers and odd rows go through two ways of reading, which must agree on status and
 * table. Fixed offsets such as 261 and 267 rest on the header layout that Header() produces.
 */
#include "database/qtbformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "database/timecell.h"

namespace trackfold {
namespace {

// Writes the lowest byte first, going through an unsigned value so that negative numbers split
// cleanly: 300 becomes 2C 01 00 00 and -1 becomes four bytes FF.
std::string Int32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
            static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
}

// The parts have fixed places: magic at 0, banner at 5, the byte 1A at 260, row count at 261 and
// version at 265. The header is thus 266 bytes long, and the first row marker stands at 266.
std::string Header(std::int32_t rows, char version = 1) {
    std::string banner = "Trackfold 2.0 database";
    banner.resize(255, ' ');
    return "QTBDB" + banner + '\x1a' + Int32(rows) + version;
}

// A record is one identifier byte, a four-byte length and the value. The length is taken from the
// string itself, so damaged lengths have to be put together by hand.
std::string Record(int id, const std::string& value) {
    return static_cast<char>(id) + Int32(static_cast<std::int32_t>(value.size())) + value;
}
// The closing zero byte counts towards the length: Text(0, "a") stores length 2 and takes 7 bytes
// in all.
std::string Text(int id, const std::string& text) {
    return Record(id, text + '\0');
}
std::string Flag(std::uint8_t flag) {
    return Record(8, std::string(1, static_cast<char>(flag)));
}
// The marker stands where a record's identifier would, so FF ends the records of a row there.
// Inside a value the same byte is plain data, because the length decides where the value ends.
const std::string kMarker = "\xff";

SongRow Row(const std::string& artist, std::uint8_t flag = 0, const std::string& time = {}) {
    SongRow row;
    row.cells[kArtist] = artist;
    row.cells[kTime] = time;
    row.flag = flag;
    return row;
}

// The two ways to read: the bytes in one piece, and fed a few bytes at a time, as a load feeds its
// window, so that every row and record is cut somewhere at least once.
QtbReadResult ReadWhole(std::string_view bytes, SongTable& table, bool replace) {
    return ReadQtb(bytes, table, replace);
}
QtbReadResult ReadFewBytesAtATime(std::string_view bytes, SongTable& table, bool replace) {
    QtbReader reader(table, replace, bytes.size());
    std::size_t offset = 0;
    std::size_t available = 1;
    // Only the reader ends this loop, so it has to finish once it has been given the last bytes,
    // even for an empty file, where the first window is empty and already marked as the last.
    while (!reader.Finished()) {
        const std::size_t n = std::min(available, bytes.size() - offset);
        const std::size_t used = reader.Feed(bytes.substr(offset, n), offset + n == bytes.size());
        offset += used;
        // A window from which nothing was used is offered again with three more bytes, as the
        // reader may need a longer piece. After any progress the window shrinks to one byte, which
        // puts the cuts in many places.
        available = used != 0 ? 1 : available + 3;
    }
    return reader.Result();
}
using ReadFunction = QtbReadResult (*)(std::string_view, SongTable&, bool);
constexpr ReadFunction kReads[] = {ReadWhole, ReadFewBytesAtATime};

SongTable TableOf(const std::vector<SongRow>& rows) {
    SongTable table;
    // A new table already has one blank data row, so the first row overwrites it and only the
    // others are appended. At least one row must be passed, since at(0) throws on an empty vector.
    table.SetRow(1, rows.at(0));
    for (std::size_t i = 1; i < rows.size(); ++i) table.Append(rows[i]);
    return table;
}

TEST(QtbFormat, EmptyTableIs273Bytes) {
    const std::string bytes = RenderQtb(SongTable{});
    // 266 bytes of header, 1 of marker and 6 for the flag record, which is written even when the
    // flag is 0. The blank row of an empty table counts as a row in the header.
    EXPECT_EQ(bytes.size(), 273u);
    EXPECT_EQ(bytes, Header(1) + kMarker + Flag(0));
}

TEST(QtbFormat, RendersRowsRecordByRecord) {
    SongRow full;
    full.cells = {
        "Artist", "Song", "", "CD 1", "1999", "Rock", "", "/music/a.mp3", MakeTimeCell(185000)};
    full.flag = kPresent | kSelected | kHasTag;
    // A time of -1 is four bytes FF, so it is written like any other length. Reading it back shows
    // that marker bytes inside a value do not start a new row.
    SongRow timeOnly = Row("", 0x05, MakeTimeCell(-1));
    SongRow oddTime = Row("x", 0, "abc");  // not 4 bytes: an unknown length, not written
    const SongTable table = TableOf({full, timeOnly, oddTime});

    // Empty cells leave no record, so identifiers 2 and 6 are absent from the first row. The flag
    // comes after the texts and before the time, and the three flag bits together give D0.
    const std::string expected = Header(3) + kMarker + Text(0, "Artist") + Text(1, "Song") +
                                 Text(3, "CD 1") + Text(4, "1999") + Text(5, "Rock") +
                                 Text(7, "/music/a.mp3") + Flag(0xD0) +
                                 Record(9, MakeTimeCell(185000)) + kMarker + Flag(0x05) +
                                 Record(9, "\xff\xff\xff\xff") + kMarker + Text(0, "x") + Flag(0);
    EXPECT_EQ(RenderQtb(table), expected);

    SongTable read;
    QtbReadResult result = ReadQtb(expected, read, true);
    ASSERT_EQ(result.status, QtbStatus::Ok);
    ASSERT_EQ(read.RowCount(), 4);
    EXPECT_EQ(read.Row(1), full);
    EXPECT_EQ(read.Row(2), timeOnly);
    // The three-byte time was left out on writing, so this row returns without it and is not equal
    // to the row that was rendered.
    EXPECT_EQ(read.Row(3), Row("x"));
}

TEST(QtbFormat, RecordsInAnyOrderAndLaterOnesWin) {
    // The reader goes by identifier and not by position: time and flag come first here, and the
    // second record with identifier 0 replaces "first" with "second".
    const std::string bytes = Header(1) + kMarker + Record(9, "abcd") + Flag(0x40) +
                              Text(0, "first") + Text(2, "Album") + Text(0, "second");
    SongTable table;
    ASSERT_EQ(ReadQtb(bytes, table, true).status, QtbStatus::Ok);
    SongRow expected = Row("second", 0x40, "abcd");
    expected.cells[kAlbum] = "Album";
    EXPECT_EQ(table.Row(1), expected);
}

TEST(QtbFormat, LongTextKeepsEveryByte) {
    // Around 64 KiB a row's texts no longer fit the table's short form.
    for (const std::size_t size : {std::size_t{300}, std::size_t{65535}, std::size_t{65536},
                                   std::size_t{70000}}) {
        std::string text(size, 'x');
        text[150] = '\xe9';
        // The last text byte equals the row marker. If the reader looked for markers instead of
        // trusting the length, the row would end too early and "next" would be lost.
        text[size - 1] = '\xff';
        SongRow row = Row(text, 0x80, "abcd");
        row.cells[kPath] = "/p";
        const std::string bytes = RenderQtb(TableOf({row, Row("next")}));
        // Offset 267 is the first record, just after the header and the marker. Its stored length
        // is one more than the text because of the closing zero, so 65535 characters give 65536.
        EXPECT_EQ(bytes.substr(267, 5), '\0' + Int32(static_cast<std::int32_t>(size + 1)));
        SongTable table;
        ASSERT_EQ(ReadQtb(bytes, table, true).status, QtbStatus::Ok) << size;
        EXPECT_EQ(table.Row(1), row) << size;
        EXPECT_EQ(table.Row(2), Row("next")) << size;
        EXPECT_EQ(RenderQtb(table), bytes) << size;
    }
}

TEST(QtbFormat, RowsBeyondTheCountAreNotRead) {
    std::string bytes = RenderQtb(TableOf({Row("a"), Row("b"), Row("c")}));
    // Offset 261 is the row count. Lowering it to 2 leaves the third row's bytes in the file, and
    // the read still ends with Ok.
    bytes.replace(261, 4, Int32(2));
    SongTable table;
    QtbReadResult result = ReadQtb(bytes, table, true);
    EXPECT_EQ(result.status, QtbStatus::Ok);
    ASSERT_EQ(table.DataRowCount(), 2);
    EXPECT_EQ(table.Cell(2, kArtist), "b");
}

TEST(QtbFormat, ARowEndsAtTheFilesLastByte) {
    // The lone byte after the first row's records ends that row and is the second row's marker.
    SongTable table;
    // With a count of 1 the reader is done after the first row, so the "Z" is not checked as a
    // marker. The same byte with a higher count is an error, as the damaged marker case further
    // down shows.
    EXPECT_EQ(ReadQtb(Header(1) + kMarker + Flag(7) + "Z", table, true).status, QtbStatus::Ok);
    EXPECT_EQ(table.Row(1), Row("", 7));
    // Here the lone last byte is a proper marker, so the second row exists but has no records and
    // comes out blank.
    EXPECT_EQ(ReadQtb(Header(2) + kMarker + Flag(7) + kMarker, table, true).status, QtbStatus::Ok);
    EXPECT_EQ(table.DataRowCount(), 2);
    EXPECT_EQ(table.Row(2), SongRow{});
}

struct RefusedHeader {
    const char* name;
    std::string bytes;
    QtbStatus status;
    std::string message;
};

TEST(QtbFormat, RefusedHeadersLeaveTheTable) {
    const std::string invalid = "Invalid file format...";
    // A count of 0 is refused, since even an empty table is written with one row. Cutting at 265
    // removes just the version byte. Version C8 has to be reported as 200, so the byte is read as
    // unsigned.
    const std::vector<RefusedHeader> cases = {
        {"empty file", "", QtbStatus::InvalidFormat, invalid},
        {"nine bytes", "QTBDB\x1a\x01\x00\x00", QtbStatus::InvalidFormat, invalid},
        {"wrong magic", "QTBDA" + Header(1).substr(5) + kMarker + Flag(0), QtbStatus::InvalidFormat,
         invalid},
        {"header cut short", Header(1).substr(0, 265), QtbStatus::InvalidFormat, invalid},
        {"version 2", Header(1, 2) + kMarker + Flag(0), QtbStatus::InvalidVersion,
         "Invalid version: 2.00 !\rSee Brumlo WHQ for more information... "
         "Software->Brumlo software->Trkfold"},
        {"version 200", Header(1, '\xc8'), QtbStatus::InvalidVersion,
         "Invalid version: 200.00 !\rSee Brumlo WHQ for more information... "
         "Software->Brumlo software->Trkfold"},
        {"no rows", Header(0), QtbStatus::InvalidFormat, invalid},
        {"negative row count", Header(-5) + kMarker + Flag(0), QtbStatus::InvalidFormat, invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool replace : {true, false}) {
            for (ReadFunction read : kReads) {
                // A fresh table for each combination, so a change made by one reading cannot hide
                // behind another. Nothing may be touched before the header is accepted, even when
                // replacing.
                SongTable table = TableOf({Row("keep", 0x80)});
                QtbReadResult result = read(c.bytes, table, replace);
                EXPECT_EQ(result.status, c.status);
                EXPECT_EQ(QtbErrorMessage(result), c.message);
                EXPECT_FALSE(result.tableChanged);
                ASSERT_EQ(table.RowCount(), 2);
                EXPECT_EQ(table.Row(1), Row("keep", 0x80));
            }
        }
    }
}

struct OddRow {
    const char* name;
    std::int32_t rows;
    std::string body;  // what follows the header
    QtbStatus status;
    // Counted from 1 within the file; 0 when the read succeeds.
    int failedRow;
    // Rows completed before the damage stay, while the damaged row is dropped with the records it
    // already had. If no row was completed, one blank row remains, because a table keeps at least
    // that.
    std::vector<SongRow> expected;  // the table afterwards (replacing)
};

TEST(QtbFormat, RecordsTheWriterNeverMakes) {
    const std::string huge = Int32(0x7fffffff);
    // In "marker read as a record", FE is taken as an identifier and the next four bytes, 08 01 00
    // 00, as a length of 264. Only two bytes are left, so row 1 is damaged. In "damaged marker",
    // the lone X ends row 1 and then fails as the marker of row 2.
    const std::vector<OddRow> cases = {
        {"text of length 0",
         1,
         kMarker + Text(0, "a") + Record(0, "") + Flag(1),
         QtbStatus::Ok,
         0,
         {Row("", 1)}},
        {"text without byte 0",
         1,
         kMarker + Record(0, "abc") + Flag(1),
         QtbStatus::Ok,
         0,
         {Row("abc", 1)}},
        {"text cut at its first byte 0",
         1,
         kMarker + Record(0, std::string("ab\0cd", 5)),
         QtbStatus::Ok,
         0,
         {Row("ab")}},
        {"flag of length 2 passed over",
         1,
         kMarker + Record(8, "\x01\x02") + Text(0, "a"),
         QtbStatus::Ok,
         0,
         {Row("a")}},
        {"flag of length 0 passed over",
         1,
         kMarker + Flag(3) + Record(8, ""),
         QtbStatus::Ok,
         0,
         {Row("", 3)}},
        {"time of length 3 passed over",
         1,
         kMarker + Record(9, "abc") + Flag(1),
         QtbStatus::Ok,
         0,
         {Row("", 1)}},
        {"unknown identifiers passed over",
         1,
         kMarker + Record(10, "zz") + Record(254, "\xff\xff") + Text(0, "a"),
         QtbStatus::Ok,
         0,
         {Row("a")}},
        {"rows without records",
         3,
         kMarker + kMarker + kMarker + Flag(9),
         QtbStatus::Ok,
         0,
         {Row(""), Row(""), Row("", 9)}},
        {"negative length",
         2,
         kMarker + Flag(1) + kMarker + '\0' + Int32(-1) + "xx",
         QtbStatus::RowDamaged,
         2,
         {Row("", 1)}},
        {"huge length", 1, kMarker + '\0' + huge + "abc", QtbStatus::RowDamaged, 1, {Row("")}},
        {"value cut short",
         2,
         kMarker + Flag(1) + kMarker + '\0' + Int32(10) + "abc",
         QtbStatus::RowDamaged,
         2,
         {Row("", 1)}},
        {"record head cut short",
         1,
         kMarker + Flag(1) + std::string("\x00\x01\x00", 3),
         QtbStatus::RowDamaged,
         1,
         {Row("")}},
        {"fewer rows than counted",
         3,
         kMarker + Flag(1) + kMarker + Flag(2),
         QtbStatus::RowHeaderDamaged,
         3,
         {Row("", 1), Row("", 2)}},
        {"no row at all", 1, "", QtbStatus::RowHeaderDamaged, 1, {Row("")}},
        // Only a row that ended at the file's last byte leaves a marker to be damaged; any other
        // byte where a marker belongs is taken as one more record of the row before.
        {"damaged marker",
         3,
         kMarker + Flag(1) + "X",
         QtbStatus::RowHeaderDamaged,
         2,
         {Row("", 1)}},
        {"marker read as a record",
         2,
         kMarker + Flag(1) + "\xfe" + Flag(2),
         QtbStatus::RowDamaged,
         1,
         {Row("")}},
        {"row count far beyond the file",
         0x7fffffff,
         kMarker + Flag(1),
         QtbStatus::RowHeaderDamaged,
         2,
         {Row("", 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (ReadFunction read : kReads) {
            // Two old rows, so that leftovers would show up in the row count when a file holds
            // only one.
            SongTable table = TableOf({Row("old"), Row("old")});
            QtbReadResult result = read(Header(c.rows) + c.body, table, true);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.failedRow, c.failedRow);
            // The count has to match before the loop below, which asks the table for every
            // expected row.
            ASSERT_EQ(table.DataRowCount(), static_cast<int>(c.expected.size()));
            for (std::size_t i = 0; i < c.expected.size(); ++i)
                EXPECT_EQ(table.Row(static_cast<int>(i) + 1), c.expected[i]) << "row " << i + 1;
        }
    }
}

TEST(QtbFormat, DamageMessagesNameTheRow) {
    QtbReadResult result;
    // The message is made from status and row number alone, so the result can be filled in by hand
    // without reading a file.
    result.status = QtbStatus::RowHeaderDamaged;
    result.failedRow = 12;
    EXPECT_EQ(QtbErrorMessage(result), "Row 12 header damaged. Aborting...");
    result.status = QtbStatus::RowDamaged;
    EXPECT_EQ(QtbErrorMessage(result), "Row 12 damaged. Aborting...");
}

TEST(QtbFormat, AppendingKeepsTheRowsThatWereThere) {
    const std::string file = RenderQtb(TableOf({Row("new1", 0x10), Row("new2", 0x20)}));
    SongTable table = TableOf({Row("old1", 0xC0), Row("old2", 0x01)});
    std::vector<int> progress;
    QtbReadResult result =
        ReadQtb(file, table, false, [&](int row, std::int32_t n) { progress.push_back(row * n); });
    ASSERT_EQ(result.status, QtbStatus::Ok);
    ASSERT_EQ(table.DataRowCount(), 4);
    EXPECT_EQ(table.Row(1), Row("old1", 0xC0));
    EXPECT_EQ(table.Row(2), Row("old2", 0x01));
    EXPECT_EQ(table.Row(3), Row("new1", 0x10));
    EXPECT_EQ(table.Row(4), Row("new2", 0x20));
    // The callback gets the row's number within the file and the file's row count: 1 * 2 and 2 *
    // 2. Numbers counted in the table would start at 3 and give 6 and 8.
    EXPECT_EQ(progress, (std::vector<int>{2, 4}));

    // A file that ends before its row count keeps the rows read.
    std::string cut = file;
    cut.replace(261, 4, Int32(3));
    result = ReadQtb(cut, table, false);
    EXPECT_EQ(result.status, QtbStatus::RowHeaderDamaged);
    // The failed row is the third of the file, although it would have been the seventh of the
    // table. The two rows read before it are added to the four already there.
    EXPECT_EQ(result.failedRow, 3);
    ASSERT_EQ(table.DataRowCount(), 6);
    EXPECT_EQ(table.Row(5), Row("new1", 0x10));
    EXPECT_EQ(table.Row(6), Row("new2", 0x20));
}

}  // namespace
}  // namespace trackfold
