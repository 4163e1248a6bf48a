#include "playlists/m3uwriter.h"

#include <strings.h>

#include <cctype>
#include <string_view>
#include <vector>

#include "base/paths.h"
#include "base/textencoding.h"
#include "playlists/exportfile.h"

namespace trackfold {

namespace {

// A path's names after its drive part, the last one being the file's own. A path made on Windows
// separates them with "\".
void Names(std::string_view path, std::vector<std::string_view>& names) {
    names.clear();
    const bool windows = !DrivePart(path).empty();
    if (windows) path.remove_prefix(2);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const bool separator = i == path.size() || path[i] == '/' || (windows && path[i] == '\\');
        if (!separator) continue;
        if (i > start) names.push_back(path.substr(start, i - start));
        start = i + 1;
    }
}

bool SameDrive(const std::string& a, const std::string& b) {
    const std::string x = DrivePart(a);
    const std::string y = DrivePart(b);
    if (x.size() != y.size()) return false;
    return x.empty() || (std::tolower(static_cast<unsigned char>(x[0])) ==
                         std::tolower(static_cast<unsigned char>(y[0])));
}

// The playlist's side of a relative path, worked out once for a whole export, and the song's
// names in a list that is reused from song to song.
class RelativePaths {
  public:
    explicit RelativePaths(const std::string& playlist) : playlist_(playlist) {
        Names(playlist_, from_);
    }

    void Append(std::string& line, const std::string& song) {
        if (!SameDrive(playlist_, song)) {
            line += song;
            return;
        }
        Names(song, to_);
        if (to_.empty()) {
            line += song;
            return;
        }
        // Directories only: the last name of each is a file.
        const std::size_t fromDirs = from_.empty() ? 0 : from_.size() - 1;
        const std::size_t toDirs = to_.size() - 1;
        std::size_t common = 0;
        while (common < fromDirs && common < toDirs && from_[common] == to_[common]) ++common;
        for (std::size_t i = common; i < fromDirs; ++i) line += "../";
        for (std::size_t i = common; i < toDirs; ++i) line.append(to_[i]).append("/");
        line.append(to_.back());
    }

  private:
    const std::string& playlist_;
    std::vector<std::string_view> from_;
    std::vector<std::string_view> to_;
};

}  // namespace

std::string RelativeSongPath(const std::string& playlist, const std::string& song) {
    std::string line;
    RelativePaths(playlist).Append(line, song);
    return line;
}

bool WriteM3u(Workspace& ws, UserInterface& ui, const std::string& fileName) {
    ui.ShowStatus("Writing " + FileNamePart(fileName));
    ExportFile file(fileName);
    if (!file.Open()) {
        ui.ShowMessage("Cannot create file " + fileName, MessageKind::Error);
        return false;
    }
    {
        BusyCursor busy(ui);
        const bool relative = ws.settings.UseAbsolutePath;
        // ".m3u8" promises UTF-8; cells that are Windows-1252 bytes are converted.
        const std::string name = FileNamePart(fileName);
        const bool utf8 =
            name.size() > 5 && ::strcasecmp(name.c_str() + name.size() - 5, ".m3u8") == 0;
        const int which = ws.settings.ExportWhichItems;
        // The empty row the table ends with is no song, so it makes no line.
        RelativePaths paths(fileName);
        std::string line;
        for (int r = 1; r < ws.table.LastRow(); ++r) {
            if (!ExportTakesRow(ws.table, r, which)) continue;
            const std::string song = ExportFullPath(ws, ws.table.Cell(kPath, r));
            line.clear();
            if (relative && !song.empty())
                paths.Append(line, song);
            else
                line += song;
            if (utf8) line = DisplayUtf8(line);
            line += "\r\n";
            file.Write(line);
        }
    }
    if (file.Commit()) return true;
    ui.ShowMessage("Cannot write file " + fileName + ": " + file.Reason(), MessageKind::Error);
    return false;
}

}  // namespace trackfold
