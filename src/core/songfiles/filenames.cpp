#include "songfiles/filenames.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/collectednotes.h"
#include "base/paths.h"
#include "base/textencoding.h"
#include "database/renamejournal.h"
#include "songfiles/renamestep.h"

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
    if (CharacterCount(name) <= limit) return name;
    const std::string ext(Extension(name));
    return CutToCharacters(name, keep) + ext;
}

// The first `bytes` bytes of UTF-8 text, less the start of a character they would split.
std::string CutToBytes(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return std::string(text.substr(0, bytes));
}

// 253 characters and the extension can pass the 255 bytes a file name may have here; such a name
// could never be created, so the cut makes room for the extension instead.
std::string FitNameLimit(std::string name) {
    if (name.size() <= kRomeoLimit) return name;
    const std::string ext(Extension(name));
    if (ext.size() >= kRomeoLimit) return CutToBytes(name, kRomeoLimit);
    return CutToBytes(name, kRomeoLimit - ext.size()) + ext;
}

// Characters a file name never takes from a cell: "/" would lead it out of its directory, control
// characters (line breaks, tabs and ESC among them) and the other line separators break every
// listing of the name, and bidirectional overrides make a name read other than it is spelt.
bool IsBannedInName(char32_t c) {
    return c == '/' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// `text` with the characters `drop` picks removed; `text` is valid UTF-8.
template <typename Drop>
std::string WithoutCharacters(std::string_view text, Drop drop) {
    std::string kept;
    kept.reserve(text.size());
    for (const Utf8Character& c : Utf8Characters(text))
        if (!drop(c)) kept += c.bytes;
    return kept;
}

std::string Selected(std::string_view selector, const SongRow& row) {
    if (selector == "Artist") return DisplayUtf8(row.cells[kArtist]);
    if (selector == "Songname") return DisplayUtf8(row.cells[kSongname]);
    if (selector == "Album") return DisplayUtf8(row.cells[kAlbum]);
    return {};
}

// Every piece is made UTF-8 by itself: cells and settings may each be Windows-1252 or UTF-8.
std::string PatternName(const Settings& settings, const SongRow& row) {
    const auto& part = settings.fileNamePattern;
    std::string name = DisplayUtf8(part[0]) + Selected(part[1], row) + DisplayUtf8(part[2]) +
                       Selected(part[3], row) + DisplayUtf8(part[4]) + Selected(part[5], row) +
                       DisplayUtf8(part[6]);
    std::replace(name.begin(), name.end(), '_', ' ');
    const std::string excluded = DisplayUtf8(settings.fileNameExcludedChars);
    return WithoutCharacters(
        name, [&](const Utf8Character& c) { return excluded.find(c.bytes) != std::string::npos; });
}

// A path relative to the workspace's directory, as rows of old databases may hold.
std::string FilePath(const Workspace& ws, const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return AbsolutePath(ws.currentDirectory, path);
}

bool NameTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Whether `path` would name a file after the renames a dry run has kept so far.
bool TakenAfterPreview(const DryRunFiles& dry, const std::string& path) {
    return dry.taken.contains(path) || (!dry.freed.contains(path) && NameTaken(path));
}

// Whether the rename of a dry run would be made, renaming nothing; it is kept when it would.
bool PreviewRename(DryRunFiles& dry, const JournalledRename& rename) {
    if (TakenAfterPreview(dry, rename.newFile)) return false;
    dry.taken.erase(rename.oldFile);
    dry.freed.insert(rename.oldFile);
    dry.freed.erase(rename.newFile);
    dry.taken.insert(rename.newFile);
    dry.renames.push_back(rename);
    return true;
}

// JournalRename, with the reason shown the first time it fails.
bool JournalRename(Workspace& ws, UserInterface& ui, const JournalledRename& rename) {
    const bool failedBefore = ws.database.renameJournal && ws.database.renameJournal->Failed();
    const std::string failure = JournalRename(ws, rename);
    if (failure.empty()) return true;
    if (!failedBefore) ui.ShowMessage(failure, MessageKind::Error);
    return false;
}

// Makes the folders of `folders` ("a/b/", each part safe) inside `directory` where they are
// missing; the reason when one cannot be made or is no directory of its own (a link could lead
// the file out of its folder).
std::string MakeFolders(const std::string& directory, std::string_view folders) {
    std::string path = directory;
    for (std::size_t begin = 0; begin < folders.size();) {
        const std::size_t slash = folders.find('/', begin);
        path += folders.substr(begin, slash - begin);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return DisplayUtf8(path) + " is no folder";
        } else if (errno != ENOENT || (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)) {
            return "cannot make " + DisplayUtf8(path) + ": " + std::strerror(errno);
        }
        path += '/';
        begin = slash + 1;
    }
    return {};
}

// `name` (folders and file) with " (2)", " (3)" … before the file's extension, the first that
// names no file in `directory` (none a dry run's renames would have made); `name` itself when
// that is free.
std::string FreeName(const DryRunFiles& dry, const std::string& directory, const std::string& name,
                     ClashNumbers* numbers) {
    auto taken = [&](const std::string& path) {
        return dry.active ? TakenAfterPreview(dry, path) : NameTaken(path);
    };
    if (!taken(directory + name)) return name;
    int* last = numbers ? &(*numbers)[directory + name] : nullptr;
    const std::size_t slash = name.rfind('/');
    const std::string_view file =
        std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string extension(Extension(file));
    const std::string stem = name.substr(0, name.size() - extension.size());
    for (int n = last ? std::max(*last + 1, 2) : 2;; ++n) {
        const std::string numbered = stem + " (" + std::to_string(n) + ")" + extension;
        if (taken(directory + numbered)) continue;
        if (last) *last = n;
        return numbered;
    }
}

}  // namespace

std::string SafeNamePart(std::string_view part) {
    std::string safe =
        WithoutCharacters(part, [](const Utf8Character& c) { return IsBannedInName(c.code); });
    if (!safe.empty() && (safe.front() == '.' || safe.front() == '-')) safe.front() = '_';
    return safe;
}

std::string_view FileExtension(std::string_view path) {
    return Extension(NamePart(path));
}

std::string CutFileName(const Settings& settings, std::string name) {
    if (settings.jolietFileNameLength)
        name = CutKeepingExtension(name, kJolietLimit, kJolietKeep);
    else
        name = CutKeepingExtension(name, kRomeoLimit, kRomeoKeep);
    return FitNameLimit(std::move(name));
}

std::string JournalRename(Workspace& ws, const JournalledRename& rename) {
    if (ws.settings.databasePath.empty()) return {};
    const std::string database = AbsolutePath(ws.currentDirectory, ws.settings.databasePath);
    if (!ws.database.renameJournal || ws.database.renameJournal->databasePath() != database)
        ws.database.renameJournal = std::make_unique<RenameJournal>(database);
    const std::string failure = ws.database.renameJournal->Record(rename);
    if (failure.empty()) return {};
    return "Cannot write " + RenameJournal::PathFor(database) + ": " + failure;
}

std::string RenameJournalled(Workspace& ws, const JournalledRename& rename) {
    if (std::string refused = JournalRename(ws, rename); !refused.empty()) return refused;
    if (!RenameWithoutReplacing(rename.oldFile, rename.newFile))
        return errno == EEXIST ? DisplayUtf8(rename.newFile) + " exists"
                               : DisplayUtf8(rename.oldFile) + ": " + std::strerror(errno);
    if (ws.database.renameJournal) ws.database.renameJournal->Renamed();
    return {};
}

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
    return SafeNamePart(DisplayUtf8(row.cells[kArtist]) + " - " +
                        DisplayUtf8(row.cells[kSongname]) +
                        DisplayUtf8(Extension(NamePart(row.cells[kPath]))));
}

std::optional<std::string> NewFileName(const Settings& settings, const SongRow& row) {
    // Cells are outside input: a song called "../../x" must not move the file anywhere.
    std::string name = settings.renameToArtistSongname ? FixedFormPreview(row)
                                                       : SafeNamePart(PatternName(settings, row));
    // The fixed form has always been cut to 64 characters whatever the name length setting.
    if (settings.renameToArtistSongname)
        name = CutKeepingExtension(name, kJolietLimit, kJolietKeep);
    name = CutFileName(settings, std::move(name));
    if (name.empty()) return std::nullopt;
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

RowRename FormatFileName(Workspace& ws, UserInterface& ui, int row) {
    if (!ws.table.IsDataRow(row)) return {};
    const SongRow& song = ws.table.Row(row);
    const std::string& path = song.cells[kPath];
    const std::string source = FilePath(ws, path);
    // A row without a path names no file to rename.
    if (source.empty()) return {};
    if (ws.settings.renameToArtistSongname) ui.ShowMessage(FixedFormPreview(song));
    auto name = NewFileName(ws.settings, song);
    if (!name) return {.skipped = "its cells make no file name"};
    return RenameRowFile(ws, ui, row, *name, NameClash::Skip);
}

RowRename RenameRowFile(Workspace& ws, UserInterface& ui, int row, const std::string& newName,
                        NameClash clash, ClashNumbers* numbers) {
    if (!ws.table.IsDataRow(row)) return {};
    const std::string path(ws.table.Cell(row, kPath));
    const std::string source = FilePath(ws, path);
    if (source.empty()) return {};
    // A directory renamed after a row would take every row inside it along; a link to a file
    // is renamed itself, which leaves the file it names alone.
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0)
        return {.skipped = errno == ENOENT ? "not found" : std::strerror(errno)};
    if (!S_ISREG(info.st_mode)) return {.skipped = "not a regular file"};
    const std::string directory = DirectoryPart(source);
    if (directory + newName == source) return {};
    const std::size_t folders = newName.rfind('/');
    // A dry run makes no folder; the rename it reports goes where the folders would be.
    if (folders != std::string::npos && !ws.dryRun.active) {
        const std::string failure =
            MakeFolders(directory, std::string_view(newName).substr(0, folders + 1));
        if (!failure.empty()) return {.skipped = failure};
    }
    const std::string name =
        clash == NameClash::Number ? FreeName(ws.dryRun, directory, newName, numbers) : newName;
    const std::string target = directory + name;
    const std::string cell = DirectoryPart(path) + name;
    const JournalledRename rename{path, cell, source, target};
    if (ws.dryRun.active) {
        if (!PreviewRename(ws.dryRun, rename)) return {.skipped = name + " exists"};
    } else {
        if (!JournalRename(ws, ui, rename))
            return {.skipped = "the rename journal cannot be written", .refused = true};
        if (!RenameWithoutReplacing(source, target))
            return {.skipped = errno == EEXIST ? name + " exists" : std::strerror(errno)};
        if (ws.database.renameJournal) ws.database.renameJournal->Renamed();
    }
    ws.table.SetCell(row, kPath, cell);
    ws.Modified = true;
    return {.renamed = true, .rename = rename};
}

RenameCount RenameRowsWith(Workspace& ws, UserInterface& ui, bool selectedOnly,
                           const std::function<RowRename(int row)>& rename) {
    auto wanted = [&](int row) { return !selectedOnly || ws.table.HasFlag(row, kSelected); };
    RenameCount count;
    CollectedNotes skipped;
    std::vector<RenamedFile> renamed;
    int done = 0;
    for (int row = 1; row <= ws.table.LastRow(); ++row) {
        if (!wanted(row)) continue;
        const std::string before(ws.table.Cell(row, kPath));
        const RowRename outcome = rename(row);
        count.renamed += outcome.renamed;
        count.refused += outcome.refused;
        if (outcome.renamed) renamed.push_back({row, outcome.rename});
        if (!outcome.skipped.empty()) {
            ++count.skipped;
            skipped.Add("Skipped " + DisplayUtf8(FilePath(ws, before)) + ": " + outcome.skipped);
        }
        if (!ReportFileDone(ui, ++done, std::string(ws.table.Cell(row, kPath)))) break;
    }
    if (count.renamed > 0) {
        ws.undo.Record(std::make_unique<RenameStep>(std::move(renamed)));
        ui.RepaintGrid();
    }
    skipped.Report(ui);
    return count;
}

RenameCount RenameAllFiles(Workspace& ws, UserInterface& ui) {
    return RenameRowsWith(ws, ui, false, [&](int row) { return FormatFileName(ws, ui, row); });
}

RenameCount RenameSelectedFiles(Workspace& ws, UserInterface& ui) {
    return RenameRowsWith(ws, ui, true, [&](int row) { return FormatFileName(ws, ui, row); });
}

}  // namespace trackfold
