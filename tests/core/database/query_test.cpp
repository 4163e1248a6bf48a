#include "database/query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/textsearch.h"
#include "database/timecell.h"

namespace trackfold {
namespace {

struct Song {
    CellViews cells;
    int milliseconds;  // -1: no length known
    std::uint8_t flag;
};

// Six songs in both encodings, with and without lengths, years and flags.
SongTable SmallCatalogue() {
    const std::vector<Song> songs = {
        {{"ABBA", "Dancing Queen", "Arrival", "CD 1", "1976", "Pop", "", "/music/abba/queen.mp3"},
         231000,
         kPresent | kHasTag},
        {{"Bj\xC3\xB6rk", "Army of Me", "Post", "CD 2", "1995", "Electronic", "remaster",
          "/music/bjork/army.flac"},
         234000,
         kPresent | kSelected},
        {{"BJ\xD6RK", "Hyperballad", "Post", "CD 2", "1995", "Electronic", "",
          "/music/bjork/hyper.FLAC"},
         321000,
         kHasMemo},
        {{"The Beatles", "Hey Jude", "", "Disk A", "1968", "Rock", "long one",
          "/music/beatles/hey jude.mp3"},
         431000,
         kPresent},
        {{"Beatles Tribute", "Let It Be", "Covers", "Disk A", "n/a", "Rock", "",
          "/music/tribute/let.ogg"},
         -1,
         0},
        {{"AC/DC", "T.N.T.", "High Voltage", "Disk B", "1975", "Rock", "", "/music/acdc/tnt.mp3"},
         214000,
         kHasTag},
    };
    SongTable table;
    table.Clear();
    for (const Song& song : songs) {
        CellViews cells = song.cells;
        const std::string time = song.milliseconds < 0 ? "" : MakeTimeCell(song.milliseconds);
        cells[kTime] = time;
        table.Insert(table.LastRow(), SongRow{});
        table.SetRow(table.LastRow() - 1, cells, song.flag);
    }
    return table;
}

TEST(Query, FindsTheRowsOfEachForm) {
    const SongTable table = SmallCatalogue();
    ASSERT_EQ(table.CatalogueRowCount(), 6);
    struct Case {
        const char* query;
        std::vector<int> rows;
    } cases[] = {
        {"", {1, 2, 3, 4, 5, 6}},
        {"abba", {1}},
        {"bjork", {2, 3}},         // marks folded, in UTF-8 and Windows-1252 cells
        {"BJ\xC3\x96RK", {2, 3}},  // typed with the mark
        {"post", {2, 3}},
        {"queen arrival", {1}},  // every word, in any cells
        {"queenarrival", {}},    // never across two cells
        {"\"hey jude\"", {4}},
        {"\"jude hey\"", {}},
        {"beatles -tribute", {4}},
        {"-beatles", {1, 2, 3, 6}},
        {"abba , hey", {1, 4}},
        {"style:electronic , comment:long", {2, 3, 4}},
        {"artist:beatles", {4, 5}},
        {"title:hey", {4}},
        {"songname:HEY", {4}},
        {"drive:\"disk a\"", {4, 5}},
        {"genre:rock -present:yes", {5, 6}},
        {"artist:=Beatles", {}},  // the whole cell
        {"artist:=\"The Beatles\"", {4}},
        {"artist:=bjork", {}},  // exactly: case and marks count
        {"artist:=Bj\xC3\xB6rk", {2}},
        {"artist:=BJ\xC3\x96RK", {3}},  // the Windows-1252 cell as shown
        {"artist:=B*", {2, 3, 5}},
        {"b*tles", {4, 5}},
        {"artist:b??rk", {2, 3}},  // ? is one character, ö too
        {"t.n.t?", {6}},
        {"\"t.n.t?\"", {}},  // quoted: no wildcards
        {"ac/dc", {6}},
        {"12:30", {}},  // no field name: plain text
        {"year:1995", {2, 3}},
        {"year:1990..1999", {2, 3}},
        {"year:..1970", {4}},
        {"year:>=1976", {1, 2, 3}},
        {"year:<1970", {4}},
        {"-year:1960..2000", {5}},  // a year that is no number is in no range
        {"time:>5:00", {3, 4}},
        {"time:<=3:51", {1, 6}},
        {"time:3:54", {2}},
        {"time:200..240", {1, 2, 6}},
        {"present:yes", {1, 2, 4}},
        {"present:no", {3, 5, 6}},
        {"selected:yes", {2}},
        {"memo:y", {3}},
        {"tag:true", {1, 6}},
        {"format:flac", {2, 3}},
        {"format:.MP3", {1, 4, 6}},
        {"-format:mp3 , year:1968", {2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        auto parsed = ParseQuery(c.query);
        const Query* query = std::get_if<Query>(&parsed);
        ASSERT_NE(query, nullptr) << c.query << ": " << std::get<QueryError>(parsed).message;
        EXPECT_EQ(RowsMatchingQuery(table, *query), c.rows) << c.query;
    }
}

TEST(Query, SaysWhereATextIsNoQuery) {
    struct Case {
        const char* query;
        std::size_t position;
    } cases[] = {
        {"artst:beatles", 0}, {"abba \"unclosed", 5}, {", abba", 0},          {"abba ,", 6},
        {"abba , , hey", 7},  {"present:maybe", 8},   {"year:19x0..2000", 5}, {"time:>five", 5},
        {"-time:..", 6},      {"format:", 7},
    };
    for (const Case& c : cases) {
        auto parsed = ParseQuery(c.query);
        const QueryError* error = std::get_if<QueryError>(&parsed);
        ASSERT_NE(error, nullptr) << c.query;
        EXPECT_EQ(error->position, c.position) << c.query << ": " << error->message;
        EXPECT_FALSE(error->message.empty());
    }
}

// The text search of one column and of a whole row agree with each other in either encoding,
// and a long row of ASCII cells is searched as fast as a short one is, across its whole width.
TEST(RowsContaining, FindsTextInOneColumnOrAnyTextCell) {
    SongTable table = SmallCatalogue();
    EXPECT_EQ(RowsContaining(table, "BJ\xC3\x96RK"), (std::vector<int>{2, 3}));
    EXPECT_EQ(RowsContaining(table, "post", kAlbum), (std::vector<int>{2, 3}));
    EXPECT_EQ(RowsContaining(table, "post", kArtist), (std::vector<int>{}));
    EXPECT_EQ(RowsContaining(table, "mp3", kPath), (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(RowsContaining(table, "1976", kTime), (std::vector<int>{}));
    EXPECT_EQ(RowsContaining(table, "musicabba"), (std::vector<int>{}));
    const std::string longPath = "/" + std::string(300, 'x') + "/Needle-" + std::string(40, 'y');
    table.SetCell(1, kPath, longPath);
    EXPECT_EQ(RowsContaining(table, "needle-yyyy"), (std::vector<int>{1}));
    EXPECT_EQ(RowsContaining(table, "x/needle"), (std::vector<int>{1}));
    EXPECT_EQ(RowsContaining(table, std::string(41, 'y')), (std::vector<int>{}));
}

}  // namespace
}  // namespace trackfold
