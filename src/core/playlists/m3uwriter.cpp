#include "playlists/m3uwriter.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "base/paths.h"
#include "base/textencoding.h"
#include "playlists/exportfile.h"

namespace trackfold {

namespace {

// The names of a path after its drive part, one at a time, the last one being the file's own. A
// path made on Windows separates them with "\" as well.
class PathNames {
  public:
    explicit PathNames(std::string_view path)
        : windows_(!DrivePart(path).empty()), rest_(windows_ ? path.substr(2) : path) {}

    // The next name; empty after the last.
    std::string_view Next() {
        std::size_t start = 0;
        while (start < rest_.size() && IsSeparator(rest_[start])) ++start;
        std::size_t end = start;
        while (end < rest_.size() && !IsSeparator(rest_[end])) ++end;
        const std::string_view name = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return name;
    }

  private:
    bool IsSeparator(char c) const { return c == '/' || (windows_ && c == '\\'); }

    bool windows_;
    std::string_view rest_;
};

bool SameDrive(std::string_view x, std::string_view y) {
    if (x.size() != y.size()) return false;
    return x.empty() || (std::tolower(static_cast<unsigned char>(x[0])) ==
                         std::tolower(static_cast<unsigned char>(y[0])));
}

// Whether `path` begins with "/" and has no empty name: no "//" and no "/" at its end. Its names
// are then the texts between its slashes. One look at every pair of bytes, without early exit.
bool PlainlyAbsolute(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.back() == '/') return false;
    unsigned doubled = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        doubled |= unsigned{path[i - 1] == '/'} & unsigned{path[i] == '/'};
    return doubled == 0;
}

// The playlist's side of a relative path, worked out once for a whole export.
class RelativePaths {
  public:
    explicit RelativePaths(std::string_view playlist) : drive_(DrivePart(playlist)) {
        PathNames names(playlist);
        for (std::string_view name = names.Next(); !name.empty(); name = names.Next())
            directories_.push_back(name);
        // Directories only: the last name is the playlist's own.
        if (!directories_.empty()) directories_.pop_back();
        for (std::size_t i = 0; i < directories_.size(); ++i) climbs_ += "../";
        if (!drive_.empty()) return;
        directoryText_ += '/';
        afterDirectory_.push_back(directoryText_.size());
        for (std::string_view name : directories_) {
            directoryText_.append(name).append("/");
            afterDirectory_.push_back(directoryText_.size());
        }
    }

    // `normal`: the song is known to have no doubled "/" (a full path made for an export), which
    // spares looking for one.
    void Append(std::string& line, std::string_view song, bool normal = false) {
        if (!SameDrive(drive_, DrivePart(song))) {
            line += song;
            return;
        }
        if (!directoryText_.empty() &&
            (normal ? song.front() == '/' && song.back() != '/' : PlainlyAbsolute(song))) {
            AppendPlain(line, song);
            return;
        }
        PathNames names(song);
        std::string_view name = names.Next();
        if (name.empty()) {
            line += song;
            return;
        }
        // `name` is one of the song's directories while another name follows it.
        std::string_view next = names.Next();
        std::size_t common = 0;
        while (!next.empty() && common < directories_.size() && name == directories_[common]) {
            ++common;
            name = next;
            next = names.Next();
        }
        line.append(climbs_, 3 * common);
        line += name;
        for (; !next.empty(); next = names.Next()) line.append("/").append(next);
    }

  private:
    // The same for nearly every song, without taking it apart: the directories both paths share
    // are the longest run of the playlist's "/dir/dir/" text that the song begins with and that
    // ends at a slash; what follows in the song is the rest of its line as it stands.
    void AppendPlain(std::string& line, std::string_view song) const {
        const auto shared = static_cast<std::size_t>(
            std::mismatch(song.begin(), song.end(), directoryText_.begin(), directoryText_.end())
                .first -
            song.begin());
        std::size_t common = 0;
        while (common + 1 < afterDirectory_.size() && afterDirectory_[common + 1] <= shared)
            ++common;
        line.append(climbs_, 3 * common);
        line += song.substr(afterDirectory_[common]);
    }

    std::string_view drive_;  // the playlist's
    std::vector<std::string_view> directories_;
    std::string
        climbs_;  // "../" for each of them: a song sharing `common` takes all from 3 × common
    // For a playlist without a drive part: "/" and each of its directories followed by "/", and
    // where in that text each number of directories ends (just after the "/" for none).
    std::string directoryText_;
    std::vector<std::size_t> afterDirectory_;
};

}  // namespace

std::string RelativeSongPath(const std::string& playlist, const std::string& song) {
    std::string line;
    RelativePaths(playlist).Append(line, song);
    return line;
}

bool WriteM3u(Workspace& ws, UserInterface& ui, const std::string& fileName, bool mountedOnly) {
    ui.ShowStatus("Writing " + FileNamePart(fileName));
    ExportFile file(fileName);
    if (!file.Open()) {
        ui.ShowMessage("Cannot create file " + fileName, MessageKind::Error);
        return false;
    }
    CollectedNotes skipped;
    {
        BusyCursor busy(ui);
        const bool relative = ws.settings.exportRelativePaths;
        // ".m3u8" promises UTF-8; cells that are Windows-1252 bytes are converted.
        const std::string name = FileNamePart(fileName);
        const bool utf8 =
            name.size() > 5 && ::strcasecmp(name.c_str() + name.size() - 5, ".m3u8") == 0;
        RelativePaths paths(fileName);
        std::string lines;
        std::string scratch;
        std::string converted;
        ForEachPlaylistPath(ws, mountedOnly, skipped, [&](std::string_view cell) {
            const std::string_view song = ExportFullPath(ws, cell, scratch);
            const std::size_t start = lines.size();
            if (relative)
                paths.Append(lines, song, true);
            else
                lines += song;
            if (utf8 && !IsValidUtf8(std::string_view(lines).substr(start))) {
                converted.assign(lines, start);
                lines.resize(start);
                AppendDisplayUtf8(lines, converted);
            }
            lines += "\r\n";
            WriteWhenLarge(file, lines);
        });
        file.Write(lines);
    }
    skipped.Report(ui);
    if (file.Commit()) return true;
    ui.ShowMessage("Cannot write file " + fileName + ": " + file.Reason(), MessageKind::Error);
    return false;
}

}  // namespace trackfold
