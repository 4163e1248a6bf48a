#include "formats/songtagwrite.h"

#include <sys/stat.h>
#include <taglib/tpropertymap.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/copyrewrite.h"
#include "formats/chunkbounds.h"
#include "formats/taglibfile.h"
#include "formats/writestream.h"

namespace trackfold {

namespace {

struct Field {
    const char* key;
    std::string TagFields::*text;  // nullptr: the track
};

constexpr std::array<Field, 7> kFields = {{
    {"ARTIST", &TagFields::Artist},
    {"TITLE", &TagFields::Songname},
    {"ALBUM", &TagFields::Album},
    {"DATE", &TagFields::Year},
    {"GENRE", &TagFields::Genre},
    {"COMMENT", &TagFields::Comment},
    {"TRACKNUMBER", nullptr},
}};

const std::string& Text(const SongTag& tag, const Field& field) {
    return field.text ? tag.fields.*field.text : tag.track;
}

// The format of a path whose tag this module edits, or the user's reason why not.
std::optional<SongFormat> EditableFormat(const std::string& path, std::string& reason) {
    const auto format = SongFormatOf(path);
    if (!format || *format == SongFormat::Mpeg) {
        reason = "not a song file of a tagged format";
        return std::nullopt;
    }
    if (*format == SongFormat::Aac) {
        reason = "AAC streams carry no tag";
        return std::nullopt;
    }
    return format;
}

// Sets the fields of `wanted` that differ from the tag's, or removes all seven (`wanted` empty).
std::string Edit(int fd, SongFormat format, const std::optional<SongTag>& wanted) {
    const std::string noContent =
        "the file holds no " + std::string(SongFormatName(format)) + " content";
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::strerror(errno);
    if (!ChunksWithinFile(fd, static_cast<std::uint64_t>(info.st_size), format)) return noContent;
    auto file = OpenTagLibFile(fd, 0, format, false, false);
    if (!file) return noContent;
    TagLib::Tag* tag = OwnTag(*file, wanted.has_value());
    if (!tag) return {};
    const SongTag current = ReadTagTexts(*tag);
    TagLib::PropertyMap properties = TagProperties(*tag);
    const TagLib::String commentKey = CommentKey(properties);
    for (const Field& field : kFields) {
        const TagLib::String key = field.text == &TagFields::Comment ? commentKey : field.key;
        if (!wanted) {
            properties.erase(key);
            continue;
        }
        const std::string& text = Text(*wanted, field);
        if (text == Text(current, field)) continue;
        if (text.empty())
            properties.erase(key);
        else
            properties.replace(key, TagLib::String(text, TagLib::String::UTF8));
    }
    SetTagProperties(*tag, properties);
    const bool saved = file->file->save();
    // TagLib's save() says nothing of a write that failed half-way.
    if (const int error = file->written->failure()) return std::strerror(error);
    if (!saved) return "the tag could not be written";
    return {};
}

std::string Rewrite(const std::string& path, const std::optional<SongTag>& wanted) {
    std::string reason;
    const auto format = EditableFormat(path, reason);
    if (!format) return reason;
    return RewriteThroughCopy(path, [&](int fd) { return Edit(fd, *format, wanted); });
}

}  // namespace

std::optional<SongTag> ReadSongTag(const std::string& path) {
    const auto format = SongFormatOf(path);
    if (!format || *format == SongFormat::Mpeg) return std::nullopt;
    const auto reading = ReadSongFile(path, *format, true, false);
    if (!reading || !reading->tagPresent) return std::nullopt;
    return reading->tag;
}

std::string WriteSongTag(const std::string& path, const SongTag& tag) {
    return Rewrite(path, tag);
}

std::string RemoveSongTag(const std::string& path) {
    return Rewrite(path, std::nullopt);
}

}  // namespace trackfold
