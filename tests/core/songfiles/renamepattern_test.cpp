/*
 * Checks a rename pattern from its text to the renamed files. The first tests parse a pattern and
 * build names from rows held in memory, touching no disk. The fixture tests put real files in a
 * temporary folder, give each a table row, run the rename and then compare three things: the
 * counts, the bytes found under the new names, and the path cells. A pattern has to be parsed
 * before use, since both the name builder and the rename take the parsed form.
 */
#include "songfiles/renamepattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A parse gives either a pattern or a problem text. ADD_FAILURE does not stop the test, so on a
// bad pattern the text is logged first and std::get then throws, which ends the test.
RenamePattern Parsed(const std::string& text) {
    auto parsed = ParseRenamePattern(text);
    if (auto* problem = std::get_if<std::string>(&parsed))
        ADD_FAILURE() << text << ": " << *problem;
    return std::get<RenamePattern>(std::move(parsed));
}

// Year and drive are fixed, so a case that names them can expect "1976" and "CD 1". The path
// supplies the extension of the new name.
SongRow Song(const std::string& artist, const std::string& songname, const std::string& album,
             const std::string& path) {
    SongRow row;
    row.cells[kArtist] = artist;
    row.cells[kSongname] = songname;
    row.cells[kAlbum] = album;
    row.cells[kYear] = "1976";
    row.cells[kDrive] = "CD 1";
    row.cells[kPath] = path;
    return row;
}

TEST(RenamePattern, NamesFromTheCellsStayInsideTheSongsFolder) {
    // Some string literals are split in two because a hex or octal escape would otherwise take in
    // the characters after it: "\xC4" followed by "BBA" would read as one long hex number. Texts
    // holding a NUL carry their length, or they would end at it.
    const struct {
        const char* pattern;
        SongRow row;
        // A track of 3 is written "03"; 0 stands for no track and leaves its place empty, as in
        // "BBA -  - SOS.mp3".
        int track;
        // Empty optional: the pattern leaves no name at all, as "%album%" does for a song without
        // an album. An extension alone is not accepted as a name.
        std::optional<std::string> name;
    } cases[] = {
        {"%artist% - %track% - %songname%", Song("ABBA", "SOS", "", "/m/x.mp3"), 3,
         "ABBA - 03 - SOS.mp3"},
        {"%track%. %title% (%year%, %drive%)", Song("A", "SOS", "", "/m/x.flac"), 12,
         "12. SOS (1976, CD 1).flac"},
        {"%album%/%track% %songname%", Song("A", "SOS", "Arrival", "/m/x.mp3"), 3,
         "Arrival/03 SOS.mp3"},
        // A cell never makes a folder nor leads out of one: "/" goes, a leading "." is "_".
        {"%album%/%songname%", Song("A", "SOS", "../..", "/m/x.mp3"), 0, "_.../SOS.mp3"},
        {"%artist% - %songname%", Song("/etc/passwd", "..", "", "/m/x.mp3"), 0,
         "etcpasswd - _..mp3"},
        {"%songname%", Song("A", std::string("S\0OS\n", 5), "", "/m/x.mp3"), 0, "SOS.mp3"},
        {"%album%/%songname%", Song("A", "SOS", "", "/m/x.mp3"), 0, "SOS.mp3"},  // no folder
        {"%artist% - %track% - %songname%",
         Song("\xC4"
              "BBA",
              "SOS", "", "/m/x.mp3"),
         0,
         "\xC3\x84"
         "BBA -  - SOS.mp3"},
        // The extension is the path cell's, which a damaged database may fill with anything.
        {"%songname%",
         Song("A", "SOS", "",
              std::string("/m/x.mp\0"
                          "3\n",
                          10)),
         0, "SOS.mp3"},
        {"100%% %songname%", Song("A", "SOS", "", "/m/x"), 0, "100% SOS"},
        {"%album%", Song("A", "SOS", "", "/m/x.mp3"), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(PatternFileName(Parsed(c.pattern), c.row, c.track, Settings{}), c.name);
    }
}

TEST(RenamePattern, SaysWhatIsNoPattern) {
    // In order: an unknown field, a field with no closing "%", an absolute path, a step up, a "."
    // folder, and a folder with no file name after it.
    for (const char* text : {"%artst% - %songname%", "%artist - %songname%", "/music/%artist%",
                             "../%artist%", "%album%/./%songname%", "%album%/"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(ParseRenamePattern(text))) << text;
    }
    // The flag follows from a "/" in the pattern, not from what the cells hold.
    EXPECT_TRUE(Parsed("%album%/%songname%").makesFolders);
    EXPECT_FALSE(Parsed("%artist% - %songname%").makesFolders);
}

class RenameByPatternTest : public ::testing::Test {
  protected:
    void SetUp() override { ws.currentDirectory = dir.path().string(); }
    // The file's content is its own name, so a test can tell after the renames which file ended up
    // where.
    void AddRow(const std::string& artist, const std::string& songname, const std::string& album,
                const std::string& file) {
        WriteFileBytes(dir.File(file), file);
        const SongRow row = Song(artist, songname, album, dir.File(file));
        // The first song takes over the single blank row and later ones are appended, so songs sit
        // in rows 1, 2, 3 in the order of the calls.
        if (ws.table.Cell(1, kPath).empty() && ws.table.DataRowCount() == 1)
            ws.table.SetRow(1, row);
        else
            ws.table.Append(row);
    }

    TempDir dir;
    Workspace ws;
    testing::RecordingUi ui;
};

// A name that is taken, by a file that was there or by a row renamed before, is numbered; no file
// is replaced, and each row holds its file's new path; numbers go on past one taken meanwhile.
TEST_F(RenameByPatternTest, AClashIsNumbered) {
    WriteFileBytes(dir.File("ABBA - SOS.mp3"), "theirs");
    WriteFileBytes(dir.File("ABBA - SOS (4).mp3"), "theirs too");
    AddRow("ABBA", "SOS", "", "a.mp3");
    AddRow("ABBA", "SOS", "", "b.mp3");
    AddRow("ABBA", "SOS", "", "c.mp3");
    const RenameCount count = RenameFilesByPattern(ws, ui, Parsed("%artist% - %songname%"), false);
    EXPECT_EQ(count.renamed, 3);
    EXPECT_EQ(ReadFileBytes(dir.File("ABBA - SOS.mp3")), "theirs");
    // The bare name is taken, so a.mp3 gets (2) and b.mp3 gets (3). For c.mp3 the number (4)
    // belongs to a file that was there before, so it moves on to (5).
    EXPECT_EQ(ReadFileBytes(dir.File("ABBA - SOS (2).mp3")), "a.mp3");
    EXPECT_EQ(ReadFileBytes(dir.File("ABBA - SOS (3).mp3")), "b.mp3");
    EXPECT_EQ(ReadFileBytes(dir.File("ABBA - SOS (4).mp3")), "theirs too");
    EXPECT_EQ(ReadFileBytes(dir.File("ABBA - SOS (5).mp3")), "c.mp3");
    EXPECT_EQ(ws.table.Cell(2, kPath), dir.File("ABBA - SOS (3).mp3"));
}

// Folders are made inside the song's folder; one that is a link is never followed.
TEST_F(RenameByPatternTest, FoldersAreMadeInsideTheSongsFolderAndNeverThroughALink) {
    std::filesystem::create_directory(dir.File("elsewhere"));
    // The link has the same name as the second song's album, so following it would put b.mp3 into
    // "elsewhere".
    std::filesystem::create_directory_symlink(dir.File("elsewhere"), dir.File("Linked"));
    AddRow("ABBA", "SOS", "Arrival", "a.mp3");
    AddRow("ABBA", "Hey", "Linked", "b.mp3");
    const RenameCount count = RenameFilesByPattern(ws, ui, Parsed("%album%/%songname%"), false);
    EXPECT_EQ(count.renamed, 1);
    EXPECT_EQ(count.skipped, 1);
    EXPECT_EQ(ReadFileBytes(dir.File("Arrival/SOS.mp3")), "a.mp3");
    EXPECT_EQ(ws.table.Cell(1, kPath), dir.File("Arrival/SOS.mp3"));
    // The skipped song keeps its old name and content.
    EXPECT_EQ(ReadFileBytes(dir.File("b.mp3")), "b.mp3");
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));
}

}  // namespace
}  // namespace trackfold
