// Writes a generated catalogue for the whole-program benchmarks: `catalogue ROWS FILE` makes rows
// as a real collection has them (about a dozen songs per artist, saved in artist order),
// `catalogue ROWS FILE --bare` a file of bare row markers.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/userinterface.h"
#include "database/databasefile.h"
#include "database/qtbformat.h"
#include "database/sorting.h"
#include "database/timecell.h"
#include "database/workspace.h"
#include "generatedwords.h"

namespace trackfold {
namespace {

class SilentUi : public UserInterface {};

void Generate(Workspace& ws, int rows, std::mt19937& random) {
    std::vector<std::string> artists;
    for (int i = 0; i < rows / 12 + 1; ++i) artists.push_back(GeneratedWords(random, 1 + random() % 2));
    ws.table.ResizeDataRows(rows);
    for (int r = 1; r <= rows; ++r) {
        const std::string& artist = artists[random() % artists.size()];
        const std::string album = GeneratedWords(random, 1 + random() % 3);
        const std::string song = GeneratedWords(random, 1 + random() % 4);
        ws.table.SetCell(r, kArtist, artist);
        ws.table.SetCell(r, kSongname, song);
        ws.table.SetCell(r, kAlbum, album);
        ws.table.SetCell(r, kDrive, "Disk " + std::to_string(1 + random() % 40));
        ws.table.SetCell(r, kYear, std::to_string(1960 + random() % 65));
        ws.table.SetCell(r, kMusicStyle, random() % 3 ? "Rock" : "Jazz");
        ws.table.SetCell(r, kPath, "/home/music/" + artist + "/" + album + "/" + song + ".mp3");
        ws.table.SetCell(r, kTime,
                         MakeTimeCell(static_cast<std::int32_t>(90000 + random() % 400000)));
        ws.table.SetFlag(r, static_cast<std::uint8_t>(kPresent | (random() % 8 ? 0 : kHasTag)));
    }
}

}  // namespace
}  // namespace trackfold

int main(int argc, char** argv) {
    using namespace trackfold;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROWS FILE [--bare]\n", argv[0]);
        return 2;
    }
    const int rows = std::stoi(argv[1]);
    Workspace ws;
    SilentUi ui;
    if (argc > 3 && std::string(argv[3]) == "--bare") {
        // The header of a saved table, its row count (at byte 261) patched, and then nothing but
        // row markers: rows the reader must take although the writer never makes them.
        std::string bytes = RenderQtb(SongTable{}).substr(0, kQtbHeaderSize);
        for (int b = 0; b < 4; ++b) bytes[261 + b] = static_cast<char>((rows >> (8 * b)) & 0xFF);
        bytes.append(static_cast<std::size_t>(rows), '\xFF');
        std::FILE* file = std::fopen(argv[2], "wb");
        const bool written =
            file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return file && std::fclose(file) == 0 && written ? 0 : 1;
    }
    std::mt19937 random(18);
    Generate(ws, rows, random);
    SortBy(ws, ui, kArtist, false, false);
    return SaveDatabase(ws, ui, argv[2]) ? 0 : 1;
}
