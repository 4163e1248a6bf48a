#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "base/collectednotes.h"
#include "base/replacementfile.h"
#include "database/songtable.h"
#include "database/volumesnow.h"
#include "database/workspace.h"

namespace trackfold {

// Whether the export takes data row `row` under exportRows `which`: 1 every row, 2 the
// selected rows, 3 the others; any other value takes none.
bool ExportTakesRow(const SongTable& table, int row, int which);

// The drive part of a path: its drive letter and colon when it has one (a database made on
// Windows), else empty.
inline std::string_view DrivePart(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return path.substr(0, 2);
    return {};
}

// A Path cell as a full path: a path with a drive part is already one; others are resolved
// against the current directory. An empty cell stays empty. Nearly every cell already is a full
// path and is given back itself; any other is made in `scratch`, which the view then shows. A
// path given back that begins with "/" has no doubled "/".
std::string_view ExportFullPath(const Workspace& ws, std::string_view cell, std::string& scratch);

// Whether a playlist entry can hold `path`: a line break would end the entry early and make the
// rest of the path an entry of its own, and a zero byte ends it in most readers. Nearly no path
// holds a byte below 14 at all, which one compare a byte finds many bytes at a time; only a path
// that does is looked at closer.
inline bool PlaylistCanHold(std::string_view path) {
    unsigned char low = 0;
    for (char c : path) low |= static_cast<unsigned char>(static_cast<unsigned char>(c) < 14);
    return low == 0 || path.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The note an export gives of a path it passed over: "Skipped PATH: a playlist cannot hold a
// line break", the path shown on one line with its line breaks spelt out.
std::string PlaylistSkipNote(std::string_view path);

// The rows an export takes and the paths it writes for them: the rows exportRows takes, less the
// rows of volumes not mounted now when only mounted ones are asked for; each row's path where
// its file is now (a volume mounted elsewhere than its rows say), the rows of volumes not
// mounted with their paths as recorded.
class ExportedRows {
  public:
    ExportedRows(const Workspace& ws, bool mountedOnly)
        : table_(ws.table),
          which_(ws.settings.exportRows),
          mountedOnly_(mountedOnly),
          volumes_(VolumesNow::Find(ws)) {}

    bool Takes(int row) const {
        if (!ExportTakesRow(table_, row, which_)) return false;
        return !mountedOnly_ || !volumes_.IsRowOffline(table_, row);
    }
    // The row's Path cell, or where its file is now, made in `scratch`.
    std::string_view PathOf(int row, std::string& scratch) const {
        const int volume = volumes_.VolumeOfRow(table_, row);
        if (volume == VolumesNow::kNoVolume || !volumes_.IsMoved(volume))
            return table_.Cell(row, kPath);
        scratch = volumes_.PathNow(volume, table_.Cell(row, kPath));
        return scratch;
    }

  private:
    const SongTable& table_;
    int which_;
    bool mountedOnly_;
    VolumesNow volumes_;
};

// Calls write(path) with the path of every row the export takes (ExportedRows) in table order.
// A row without a path (the input row, a row typed in) names no song and is passed over; a path
// no entry can hold is passed over with its note in `skipped`.
template <typename Write>
void ForEachPlaylistPath(const Workspace& ws, bool mountedOnly, CollectedNotes& skipped,
                         Write write) {
    const ExportedRows rows(ws, mountedOnly);
    std::string moved;
    for (int r = 1; r <= ws.table.LastRow(); ++r) {
        if (ws.table.Cell(r, kPath).empty() || !rows.Takes(r)) continue;
        const std::string_view path = rows.PathOf(r, moved);
        if (PlaylistCanHold(path))
            write(path);
        else
            skipped.Add(PlaylistSkipNote(path));
    }
}

// An export is written as a replacement of the old file; where no temporary file can be made
// beside it (a directory we may not write holding a file we may), the target is rewritten in
// place, since a playlist can always be exported again.
class ExportFile : public ReplacementFile {
  public:
    explicit ExportFile(std::string path) : ReplacementFile(std::move(path), true) {}
};

// An export gathers its lines in one string, reused for the whole export, and hands them to the
// file a large piece at a time: such a piece goes to the file without being copied again.
inline void WriteWhenLarge(ExportFile& file, std::string& lines) {
    if (lines.size() < kReplacementCopyBlock) return;
    file.Write(lines);
    lines.clear();
}

}  // namespace trackfold
