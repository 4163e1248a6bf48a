#include "formats/songtagwrite.h"

#include <sys/stat.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "base/copyrewrite.h"
#include "formats/chunkbounds.h"
#include "formats/flaccomment.h"
#include "formats/id3v2.h"
#include "formats/id3v2write.h"
#include "formats/mp4atoms.h"
#include "formats/readstream.h"
#include "formats/riffchunks.h"
#include "formats/taglibfile.h"
#include "formats/writestream.h"

namespace trackfold {

namespace {

struct Field {
    const char* key;
    std::string TagFields::*text;  // nullptr: the track
    const char* mp4Atom;
};

constexpr std::array<Field, 7> kFields = {{
    {"ARTIST", &TagFields::Artist, "\251ART"},
    {"TITLE", &TagFields::Songname, "\251nam"},
    {"ALBUM", &TagFields::Album, "\251alb"},
    {"DATE", &TagFields::Year, "\251day"},
    {"GENRE", &TagFields::Genre, "\251gen"},
    {"COMMENT", &TagFields::Comment, "\251cmt"},
    {"TRACKNUMBER", nullptr, "trkn"},
}};

const std::string& Text(const SongTag& tag, const Field& field) {
    return field.text ? tag.fields.*field.text : tag.track;
}

// The format of a path whose tag this module edits, or the user's reason why not.
Result<SongFormat> EditableFormat(const std::string& path) {
    const auto format = SongFormatOf(path);
    if (!format || *format == SongFormat::Mpeg)
        return Failure{FailureCode::NotTaggable, "not a song file of a tagged format"};
    if (*format == SongFormat::Aac)
        return Failure{FailureCode::NotTaggable, "AAC streams carry no tag"};
    return *format;
}

// A new track number keeps the total of "3/12"; a total kept in a field of its own (Vorbis
// comments' TRACKTOTAL) is not touched anyway.
std::string WithTrackTotal(const std::string& track, const TagLib::PropertyMap& properties) {
    const auto found = properties.find("TRACKNUMBER");
    if (track.empty() || found == properties.end() || found->second.isEmpty()) return track;
    const std::string old = found->second.front().to8Bit(true);
    const auto slash = old.find('/');
    return slash == std::string::npos ? track : track + old.substr(slash);
}

// MP4 atoms are set one by one: TagLib's property maps drop the free-form ("----") atoms they
// name but cannot show as text.
void EditMp4Tag(TagLib::MP4::Tag& tag, const SongTag& current,
                const std::optional<SongTag>& wanted) {
    for (const Field& field : kFields) {
        const std::string text = wanted ? Text(*wanted, field) : std::string();
        if (wanted && text == Text(current, field)) continue;
        // A genre by its number gives way to the one by name.
        if (field.text == &TagFields::Genre) tag.removeItem("gnre");
        if (text.empty()) {
            tag.removeItem(field.mp4Atom);
        } else if (!field.text) {
            const int total = tag.contains("trkn") ? tag.item("trkn").toIntPair().second : 0;
            tag.setItem(field.mp4Atom, TagLib::MP4::Item(std::atoi(text.c_str()), total));
        } else {
            tag.setItem(
                field.mp4Atom,
                TagLib::MP4::Item(TagLib::StringList(TagLib::String(text, TagLib::String::UTF8))));
        }
    }
}

// Sets the fields of `wanted` that differ from the tag's, or removes all seven (`wanted` empty).
void EditTag(TagLib::Tag& tag, const std::optional<SongTag>& wanted) {
    const SongTag current = ReadTagTexts(tag);
    if (auto* mp4 = dynamic_cast<TagLib::MP4::Tag*>(&tag)) {
        EditMp4Tag(*mp4, current, wanted);
        return;
    }
    TagLib::PropertyMap properties = TagProperties(tag);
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
            properties.replace(key,
                               TagLib::String(field.text ? text : WithTrackTotal(text, properties),
                                              TagLib::String::UTF8));
    }
    SetTagProperties(tag, properties);
}

// A WAV's or AIFF's ID3v2 chunk is rewritten by our own renderer, as an MP3's tag is: TagLib
// would write it anew from what it read, and it reads only up to an empty frame, drops frames
// 2.4 no longer has and converts 2.2 and 2.3 tags. The new chunk data, or nothing when the file
// has no such chunk; kTagNotReadWhole when the old tag could not be read whole.
std::optional<std::string> RenderChunkTag(int fd, SongFormat format,
                                          const std::optional<SongTag>& wanted,
                                          std::string& reason) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    EndsCachedStream file(fd, static_cast<std::uint64_t>(st.st_size), {});
    const auto chunk = FindId3Chunk(file, static_cast<std::uint64_t>(st.st_size), format);
    if (!chunk) return std::nullopt;
    const auto old = ReadId3Chunk(file, *chunk);
    if (!old) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(old->data()),
                                               old->size());
    if (!Id3v2TagSize(bytes)) return std::nullopt;
    const TagFields texts = wanted ? wanted->fields : TagFields{};
    const int track = wanted ? std::atoi(wanted->track.c_str()) : 0;
    auto rendered = RenderId3v2Tag(bytes, texts, track, kNewId3v2Version);
    if (!rendered) reason = std::string(kTagNotReadWhole);
    return rendered;
}

// A FLAC comment block whose length field is short is read by TagLib only in part: the field is
// put right first, and TagLib then rewrites the whole comment. False when the mend cannot be
// written (errno says why).
bool MendFlacCommentLength(int fd, SongFormat format) {
    struct stat st {};
    if (format != SongFormat::Flac || ::fstat(fd, &st) != 0) return true;
    EndsCachedStream file(fd, static_cast<std::uint64_t>(st.st_size), {});
    const auto mend = ShortFlacCommentBlock(file, static_cast<std::uint64_t>(st.st_size));
    return !mend ||
           ::pwrite(fd, mend->bytes.data(), mend->bytes.size(), static_cast<off_t>(mend->field)) ==
               static_cast<ssize_t>(mend->bytes.size());
}

// Every tag of the format's own the file has (a WAV may hold an ID3v2 chunk and a RIFF INFO
// list, kept in step), or the one made when it has none.
// An MP4 item TagLib would not write back is not given to it.
bool Mp4ItemsKept(int fd, SongFormat format) {
    struct stat st {};
    if (format != SongFormat::Mp4 || ::fstat(fd, &st) != 0) return true;
    const EndsCachedStream file(fd, static_cast<std::uint64_t>(st.st_size), {});
    return TagLibKeepsEveryMp4Item(file, static_cast<std::uint64_t>(st.st_size));
}

std::string Edit(int fd, SongFormat format, const std::optional<SongTag>& wanted) {
    const std::string noContent =
        "the file holds no " + std::string(SongFormatName(format)) + " content";
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::strerror(errno);
    if (!ChunksWithinFile(fd, static_cast<std::uint64_t>(info.st_size), format)) return noContent;
    if (!Mp4ItemsKept(fd, format)) return std::string(kTagNotReadWhole);
    if (!MendFlacCommentLength(fd, format)) return std::strerror(errno);
    std::string reason;
    const std::optional<std::string> chunkTag = RenderChunkTag(fd, format, wanted, reason);
    if (!reason.empty()) return reason;
    {
        auto file = OpenTagLibFile(fd, 0, format, false, false);
        if (!file) return noContent;
        // TagLib keeps to the RIFF INFO list of a WAV whose ID3v2 chunk is ours; an AIFF has
        // no other tag.
        if (!(chunkTag && format == SongFormat::Aiff)) {
            bool edited = false;
            for (TagLib::Tag* tag : OwnTags(*file, wanted.has_value())) {
                if (chunkTag && dynamic_cast<TagLib::ID3v2::Tag*>(tag)) continue;
                EditTag(*tag, wanted);
                edited = true;
            }
            const bool saved =
                !edited ||
                (chunkTag ? static_cast<TagLib::RIFF::WAV::File&>(*file->file)
                                .save(TagLib::RIFF::WAV::File::Info, TagLib::File::StripNone)
                          : file->file->save());
            // TagLib's save() says nothing of a write that failed half-way.
            if (const int error = file->written->failure()) return std::strerror(error);
            if (!saved) return "the tag could not be written";
        }
    }
    if (!chunkTag) return {};
    // Found again: TagLib may have moved it when the INFO list before it changed size.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    EndsCachedStream file(fd, static_cast<std::uint64_t>(st.st_size), {});
    const auto chunk = FindId3Chunk(file, static_cast<std::uint64_t>(st.st_size), format);
    if (!chunk) return "the ID3v2 chunk could not be found again";
    return ReplaceChunkData(fd, format, *chunk, *chunkTag);
}

Result<void> Rewrite(const std::string& path, const std::optional<SongTag>& wanted) {
    const Result<SongFormat> format = EditableFormat(path);
    if (!format) return format.failure();
    return RewriteThroughCopy(path, [&](int fd) -> Result<void> {
        if (std::string failed = Edit(fd, *format, wanted); !failed.empty())
            return Failure{FailureCode::WriteFailed, std::move(failed)};
        return {};
    });
}

}  // namespace

std::optional<SongTag> ReadSongTag(const std::string& path) {
    const auto format = SongFormatOf(path);
    if (!format || *format == SongFormat::Mpeg) return std::nullopt;
    const auto reading = ReadSongFile(path, *format, true, false);
    if (!reading || !reading->tagPresent) return std::nullopt;
    return reading->tag;
}

Result<void> WriteSongTag(const std::string& path, const SongTag& tag) {
    return Rewrite(path, tag);
}

Result<void> RemoveSongTag(const std::string& path) {
    return Rewrite(path, std::nullopt);
}

}  // namespace trackfold
