/*
 * Turns a text such as "%artist% - %track%" into a list of literal and field pieces, then builds
 * one file name per row from them. Parsing refuses bad patterns up front, so the naming step can
 * look fields up without checking. The renaming command runs the naming step for each row and
 * hands the result to RenameRowFile. Cell texts are made safe before they are joined, so only a
 * slash in the pattern's own text starts a folder.
 */
#include "songfiles/renamepattern.h"

#include <charconv>

#include "base/paths.h"
#include "base/textencoding.h"
#include "formats/songfile.h"
#include "formats/songtagwrite.h"
#include "formats/tagview.h"

namespace trackfold {

namespace {

struct PatternField {
    std::string_view name;
    int column;  // -1: the track number
};

// Two names may share a column. A negative column marks the one value that comes from the file's
// tag and not from the row's cells.
constexpr PatternField kPatternFields[] = {
    {"artist", kArtist},   {"songname", kSongname}, {"title", kSongname},   {"album", kAlbum},
    {"year", kYear},       {"drive", kDrive},       {"style", kMusicStyle}, {"genre", kMusicStyle},
    {"comment", kComment}, {"track", -1},
};

const PatternField* PatternFieldNamed(std::string_view name) {
    for (const PatternField& f : kPatternFields)
        if (f.name == name) return &f;
    return nullptr;
}

// The track number of the file's tag: the merged ID3 tags of an MPEG file, else the format's own.
int TrackOfFile(const std::string& path, const Settings& settings) {
    const auto format = SongFormatOf(path);
    if (!format) return 0;
    if (*format == SongFormat::Mpeg)
        return ReadTagView(path, settings.addPrefersId3v2).merged.Track;
    const auto tag = ReadSongTag(path);
    if (!tag) return 0;
    int track = 0;
    // The conversion stops at the first character that is no digit, so "3/12" gives 3. Text that
    // begins with no number, or one too large for an int, leaves the track at 0.
    std::from_chars(tag->track.data(), tag->track.data() + tag->track.size(), track);
    return track;
}

std::string TwoDigits(int track) {
    // 7 becomes "07", 12 and 123 stay as they are, and zero or less gives an empty text, so that a
    // missing track adds nothing to the name.
    if (track <= 0) return {};
    std::string digits = std::to_string(track);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return digits;
}

// A part of the new name made safe and cut to the settings' length; safe again after the cut,
// which keeps the extension and may leave little else.
std::string FittedPart(const Settings& settings, const std::string& part) {
    return SafeNamePart(CutFileName(settings, SafeNamePart(part)));
}

}  // namespace

std::variant<RenamePattern, std::string> ParseRenamePattern(std::string_view text) {
    RenamePattern pattern;
    std::string literal;
    // Closes the literal gathered so far. An empty one makes no piece, so two fields side by side
    // give just two pieces.
    auto endLiteral = [&] {
        if (!literal.empty()) pattern.pieces.push_back({literal, false});
        literal.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            literal += text[i];
            continue;
        }
        const std::size_t close = text.find('%', i + 1);
        if (close == std::string_view::npos)
            return "the % at character " + std::to_string(i + 1) + " is never closed";
        const std::string_view name = text.substr(i + 1, close - i - 1);
        // Moves to the closing sign, and the loop's own step then passes it. For "%%" the close is
        // the very next character, the name is empty, and one "%" joins the literal.
        i = close;
        if (name.empty()) {
            literal += '%';
            continue;
        }
        const PatternField* field = PatternFieldNamed(name);
        if (field == nullptr)
            return "unknown field %" + std::string(name) +
                   "% (artist, songname, album, year, track, drive, style, comment)";
        // The text before the field must become a piece first, or the pieces would be out of
        // order: "%artist% - %track%" gives artist, " - ", track.
        endLiteral();
        pattern.pieces.push_back({std::string(name), true});
        pattern.usesTrack = pattern.usesTrack || field->column < 0;
    }
    endLiteral();
    if (text.starts_with('/'))
        return "a pattern names a place inside the song's folder: no / first";
    // The folders the pattern's own text names: "." and ".." would lead out of the song's folder.
    std::string_view rest = text;
    // Walks the raw text folder by folder. For "a/b/c" it checks "a" and "b" and leaves "c" as the
    // file's part; a text ending in a slash leaves nothing.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) break;
        pattern.makesFolders = true;
        const std::string_view part = rest.substr(0, slash);
        if (part == "." || part == "..")
            return "a pattern stays inside the song's folder: no '" + std::string(part) + "'";
        rest.remove_prefix(slash + 1);
    }
    if (rest.empty()) return "the pattern ends with / and names no file";
    return pattern;
}

std::optional<std::string> PatternFileName(const RenamePattern& pattern, const SongRow& row,
                                           int track, const Settings& settings) {
    // There is at least one part from the start. The last one is the file's stem, those before it
    // are folders.
    std::vector<std::string> parts(1);
    for (const RenamePattern::Piece& piece : pattern.pieces) {
        if (piece.field) {
            // Never null for a parsed pattern, as ParseRenamePattern makes field pieces only of
            // names it found in the table.
            const PatternField* field = PatternFieldNamed(piece.text);
            const std::string value =
                field->column < 0 ? TwoDigits(track)
                                  : DisplayUtf8(row.cells[static_cast<std::size_t>(field->column)]);
            parts.back() += SafeNamePart(value);
            continue;
        }
        const std::string text = DisplayUtf8(piece.text);
        for (std::size_t begin = 0;;) {
            const std::size_t slash = text.find('/', begin);
            // Without a further slash the count is a huge number, which substr cuts to the end of
            // the text.
            parts.back() += text.substr(begin, slash - begin);
            if (slash == std::string::npos) break;
            parts.emplace_back();
            begin = slash + 1;
        }
    }
    // Tested before the extension is added; otherwise a row with empty cells would be named by its
    // extension alone.
    const std::string stem = SafeNamePart(parts.back());
    if (stem.empty()) return std::nullopt;
    std::string name;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string folder = FittedPart(settings, parts[i]);
        if (!folder.empty()) name += folder + "/";
    }
    // The extension is the path cell's, which a database file may fill with anything.
    return name + FittedPart(settings, stem + DisplayUtf8(FileExtension(row.cells[kPath])));
}

RenameCount RenameFilesByPattern(Workspace& ws, UserInterface& ui, const RenamePattern& pattern,
                                 bool selectedOnly) {
    // One object serves all rows of the command, so it has to live outside the callback.
    ClashNumbers numbers;
    return RenameRowsWith(ws, ui, selectedOnly, [&](int row) -> RowRename {
        const SongRow song = ws.table.Row(row);
        const std::string& path = song.cells[kPath];
        if (path.empty()) return {};
        // The tag is read only for a pattern that uses the track, which spares the other patterns
        // opening every file.
        const int track = pattern.usesTrack
                              ? TrackOfFile(AbsolutePath(ws.currentDirectory, path), ws.settings)
                              : 0;
        const auto name = PatternFileName(pattern, song, track, ws.settings);
        if (!name) return {.skipped = "its cells make no file name"};
        return RenameRowFile(ws, ui, row, *name, NameClash::Number, &numbers);
    });
}

}  // namespace trackfold
