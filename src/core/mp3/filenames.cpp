#include "mp3/filenames.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "base/paths.h"
#include "database/renamejournal.h"

namespace trackfold {

namespace {

constexpr std::size_t kJolietLimit = 64;
constexpr std::size_t kJolietKeep = 61;
constexpr std::size_t kRomeoLimit = 255;
constexpr std::size_t kRomeoKeep = 253;

// From the last dot of the name on, dot included; empty without a dot.
std::string_view Extension(std::string_view name) {
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view NamePart(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Cut(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, std::min(text.size(), limit)));
}

// A longer name keeps its first `keep` characters and its extension.
std::string CutKeepingExtension(std::string name, std::size_t limit, std::size_t keep) {
    if (name.size() <= limit) return name;
    std::string ext(Extension(name));
    name.resize(keep);
    return name + ext;
}

// 253 characters and the extension can pass the 255 bytes a file name may have here; such a name
// could never be created, so the cut makes room for the extension instead.
std::string FitNameLimit(std::string name) {
    if (name.size() <= kRomeoLimit) return name;
    std::string ext(Extension(name));
    if (ext.size() >= kRomeoLimit) {
        name.resize(kRomeoLimit);
        return name;
    }
    name.resize(kRomeoLimit - ext.size());
    return name + ext;
}

void RemoveCharacters(std::string& text, std::string_view characters) {
    std::erase_if(text, [&](char c) { return characters.find(c) != std::string_view::npos; });
}

std::string Selected(std::string_view selector, const SongRow& row) {
    if (selector == "Artist") return row.cells[kArtist];
    if (selector == "Songname") return row.cells[kSongname];
    if (selector == "Album") return row.cells[kAlbum];
    return {};
}

std::string PatternName(const Settings& settings, const SongRow& row) {
    const auto& part = settings.FilenamePart;
    std::string name = part[0] + Selected(part[1], row) + part[2] + Selected(part[3], row) +
                       part[4] + Selected(part[5], row) + part[6];
    std::replace(name.begin(), name.end(), '_', ' ');
    RemoveCharacters(name, settings.ExcludeChars);
    return name;
}

// A path relative to the workspace's directory, as rows of old databases may hold.
std::string FilePath(const Workspace& ws, const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return AbsolutePath(ws.currentDirectory, path);
}

// Writes the rename into the journal beside the database before it happens, so that a kill
// before the next save cannot leave the rows on the old names; false, with the reason shown the
// first time, when that cannot be done. Without a database file there is no catalogue to keep in
// step.
bool JournalRename(Workspace& ws, UserInterface& ui, const JournalledRename& rename) {
    if (ws.settings.DBFile.empty()) return true;
    const std::string database = AbsolutePath(ws.currentDirectory, ws.settings.DBFile);
    if (!ws.database.renameJournal || ws.database.renameJournal->databasePath() != database)
        ws.database.renameJournal = std::make_unique<RenameJournal>(database);
    const bool failedBefore = ws.database.renameJournal->Failed();
    const std::string failure = ws.database.renameJournal->Record(rename);
    if (failure.empty()) return true;
    if (!failedBefore)
        ui.ShowMessage("Cannot write " + RenameJournal::PathFor(database) + ": " + failure,
                       MessageKind::Error);
    return false;
}

}  // namespace

ExtractedNames ExtractNames(std::string_view path) {
    std::string_view base = NamePart(path);
    if (auto dot = base.rfind('.'); dot != std::string_view::npos) base = base.substr(0, dot);

    // A leading "[07]" and the blank after it are a track number, not part of the artist.
    std::size_t start = 0;
    if (!base.empty() && base.front() == '[') {
        if (auto close = base.find(']'); close != std::string_view::npos) start = close + 2;
    }
    // The search begins one past the start, so an artist is never empty because the name
    // begins with " -".
    std::size_t separator = base.size();
    for (std::size_t i = start + 1; i + 1 < base.size(); ++i) {
        if (base[i] == ' ' && base[i + 1] == '-') {
            separator = i;
            break;
        }
    }
    ExtractedNames names;
    if (separator > start)
        names.artist = Cut(base.substr(start, separator - start), kExtractedNameLimit);
    // The blank, the hyphen and the character after the hyphen (normally a blank) are dropped.
    if (separator + 3 < base.size())
        names.songname = Cut(base.substr(separator + 3), kExtractedNameLimit);
    return names;
}

void ExtractNamesFromFileName(std::string_view path, TagFields& fields) {
    ExtractedNames names = ExtractNames(path);
    fields.Artist = std::move(names.artist);
    fields.Songname = std::move(names.songname);
}

std::string FixedFormPreview(const SongRow& row) {
    return row.cells[kArtist] + " - " + row.cells[kSongname] +
           std::string(Extension(NamePart(row.cells[kPath])));
}

std::optional<std::string> NewFileName(const Settings& settings, const SongRow& row) {
    std::string name =
        settings.StandardEnabled ? FixedFormPreview(row) : PatternName(settings, row);
    // Cells are outside input: a song called "../../x" must not move the file anywhere.
    RemoveCharacters(name, std::string_view("/\0", 2));
    // The fixed form has always been cut to 64 characters whatever the name length setting.
    if (settings.StandardEnabled) name = CutKeepingExtension(name, kJolietLimit, kJolietKeep);
    if (settings.JolietOrRomeo)
        name = CutKeepingExtension(name, kJolietLimit, kJolietKeep);
    else
        name = CutKeepingExtension(name, kRomeoLimit, kRomeoKeep);
    name = FitNameLimit(std::move(name));
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems that cannot promise "no replace" refuse the flag; a hard link can, since it
    // never replaces an existing name.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) == 0) return true;
    ::unlink(to.c_str());
    return false;
}

bool FormatFileName(Workspace& ws, UserInterface& ui, int row) {
    if (!ws.table.IsDataRow(row)) return false;
    const SongRow& song = ws.table.Row(row);
    if (ws.settings.StandardEnabled) ui.ShowMessage(FixedFormPreview(song));
    auto name = NewFileName(ws.settings, song);
    if (!name) return false;
    const std::string& path = song.cells[kPath];
    const std::string source = FilePath(ws, path);
    if (source.empty()) return false;
    // A directory renamed after a row would take every row inside it along; a link to a file
    // is renamed itself, which leaves the file it names alone.
    struct stat info {};
    if (::stat(source.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        ui.ShowStatus("Skipped " + source + ": not a regular file");
        return false;
    }
    const std::string target = DirectoryPart(source) + *name;
    const std::string cell = DirectoryPart(path) + *name;
    if (!JournalRename(ws, ui, {path, cell, source, target})) return false;
    if (!RenameWithoutReplacing(source, target)) return false;
    if (ws.database.renameJournal) ws.database.renameJournal->Renamed();
    ws.table.SetCell(kPath, row, cell);
    ws.Modified = true;
    return true;
}

namespace {

// Renames the files of the rows `wanted` picks, reporting each as done.
template <typename Wanted>
void RenameRows(Workspace& ws, UserInterface& ui, Wanted wanted) {
    bool renamed = false;
    int done = 0;
    for (int row = 1; row <= ws.table.LastRow(); ++row) {
        if (!wanted(row)) continue;
        renamed |= FormatFileName(ws, ui, row);
        if (!ReportFileDone(ui, ++done, std::string(ws.table.Cell(kPath, row)))) break;
    }
    if (renamed) ui.RepaintGrid();
}

}  // namespace

void Allentries1Click(Workspace& ws, UserInterface& ui) {
    RenameRows(ws, ui, [](int) { return true; });
}

void Selected1Click(Workspace& ws, UserInterface& ui) {
    RenameRows(ws, ui, [&](int row) { return ws.table.HasFlag(row, kSelected); });
}

}  // namespace trackfold
