/*
 * Keeps the list of known volumes in a text file beside the database, one tab-separated line for
 * each volume. RenderVolumesFile and ParseVolumesFile are the two directions of the format and
 * work on text alone; WriteVolumesFile and ReadVolumesFile add the file access around them.
 * Whatever one side writes the other must undo, so a change to the escapes, the time form or the
 * number of fields has to be made in both.
 */
#include "database/knownvolumes.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>

#include "base/replacementfile.h"
#include "base/tabescape.h"
#include "base/textfile.h"

namespace trackfold {

namespace {

// Starts with "#", so ParseVolumesFile passes over it as a comment; the version in it is not
// checked on reading.
constexpr std::string_view kHeader = "# trackfold volumes 1\n";
constexpr std::size_t kFields = 5;

// A field with its escapes undone; a backslash before anything else stands for itself.
std::string Unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        switch (field[i + 1]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case '#':
                out += '#';
                break;
            default:
                out += field[i];
                // This goes on with the for loop and misses the extra ++i below, so only the
                // backslash is used up: "\x" gives the backslash now and the "x" on the next
                // round.
                continue;
        }
        ++i;
    }
    return out;
}

// The whole text must be a number that fits the type: "12" gives 12, but "12a", an empty text or
// an overflowing one gives 0, which for a volume's size stands for unknown.
template <class Number>
Number ParseNumber(std::string_view text) {
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

std::string VolumesFilePath(const std::string& databasePath) {
    return databasePath + ".volumes";
}

std::string VolumeTimeText(std::int64_t secondsSince1970) {
    if (secondsSince1970 <= 0) return {};
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    if (::gmtime_r(&time, &parts) == nullptr) return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return {};
    return text;
}

std::int64_t ParseVolumeTime(std::string_view text) {
    // Exactly the form VolumeTimeText writes: 20 characters, digits where digits belong.
    constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
    // The length is checked first, as the loop and the fixed substr positions below rely on all 20
    // characters being there.
    if (text.size() != kShape.size()) return 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (kShape[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i]) return 0;
    std::tm parts{};
    parts.tm_year = ParseNumber<int>(text.substr(0, 4)) - 1900;
    parts.tm_mon = ParseNumber<int>(text.substr(5, 2)) - 1;
    parts.tm_mday = ParseNumber<int>(text.substr(8, 2));
    parts.tm_hour = ParseNumber<int>(text.substr(11, 2));
    parts.tm_min = ParseNumber<int>(text.substr(14, 2));
    parts.tm_sec = ParseNumber<int>(text.substr(17, 2));
    // timegm rewrites the parts it is given, so a copy is kept to compare with: "2023-02-30" comes
    // back as 2 March and is refused. The year needs no comparison, since a carry into it changes
    // the month as well.
    const std::tm asWritten = parts;
    const std::int64_t seconds = ::timegm(&parts);
    // timegm makes "13th month" and the like into a real date: no such time was written.
    if (parts.tm_mon != asWritten.tm_mon || parts.tm_mday != asWritten.tm_mday ||
        parts.tm_hour != asWritten.tm_hour || parts.tm_min != asWritten.tm_min ||
        parts.tm_sec != asWritten.tm_sec)
        return 0;
    // Also turns the -1 that timegm returns on failure into 0.
    return seconds > 0 ? seconds : 0;
}

std::string RenderVolumesFile(const std::vector<KnownVolume>& volumes) {
    std::string out(kHeader);
    for (const KnownVolume& volume : volumes) {
        // A line that begins with "#" is a comment.
        if (volume.label.starts_with('#')) out += '\\';
        AppendTabEscaped(out, volume.label);
        out += '\t';
        AppendTabEscaped(out, volume.uuid);
        out += '\t';
        AppendTabEscaped(out, volume.mountDirectory);
        out += '\t';
        out += VolumeTimeText(volume.lastRefreshed);
        out += '\t';
        out += std::to_string(volume.bytes);
        out += '\n';
    }
    return out;
}

std::vector<KnownVolume> ParseVolumesFile(std::string_view text) {
    std::vector<KnownVolume> volumes;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the rest is then made empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Lets a file with CR LF line ends read the same. A CR that belongs to a field is written
        // as \r and is not touched here.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        std::vector<std::string_view> fields;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            // Without a further tab, tab - start is a very large count, which substr cuts to the
            // end of the line. Two tabs in a row give an empty field, so the fields after it keep
            // their places.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (fields.size() != kFields || fields[0].empty()) continue;
        KnownVolume volume;
        volume.label = Unescaped(fields[0]);
        volume.uuid = Unescaped(fields[1]);
        volume.mountDirectory = Unescaped(fields[2]);
        volume.lastRefreshed = ParseVolumeTime(fields[3]);
        volume.bytes = ParseNumber<std::uint64_t>(fields[4]);
        // The later line takes the place of the earlier one in the list, so labels stay unique and
        // the order is that of their first lines.
        if (KnownVolume* earlier = FindKnownVolume(volumes, volume.label))
            *earlier = std::move(volume);
        else
            volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::vector<KnownVolume> ReadVolumesFile(const std::string& databasePath) {
    const Result<std::string> text = ReadTextFile(VolumesFilePath(databasePath));
    if (!text) return {};
    return ParseVolumesFile(*text);
}

Result<void> WriteVolumesFile(const std::string& databasePath,
                              const std::vector<KnownVolume>& volumes) {
    const std::string path = VolumesFilePath(databasePath);
    if (volumes.empty()) {
        // A file that was not there to begin with counts as removed; other errors are reported.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return WriteFailure(errno);
        return {};
    }
    return ReplaceFileContents(path, RenderVolumesFile(volumes));
}

// Labels are compared byte for byte, letter case included. The pointer leads into the vector
// itself, so adding or removing volumes may invalidate it.
KnownVolume* FindKnownVolume(std::vector<KnownVolume>& volumes, std::string_view label) {
    for (KnownVolume& volume : volumes)
        if (volume.label == label) return &volume;
    return nullptr;
}

}  // namespace trackfold
