#include "formats/taglibfile.h"

#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/opusfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include "base/textencoding.h"
#include "formats/flaccomment.h"
#include "formats/mp4atoms.h"
#include "formats/readstream.h"
#include "formats/riffchunks.h"
#include "formats/songtags.h"
#include "formats/writestream.h"

namespace trackfold {

namespace {

class QuietListener : public TagLib::DebugListener {
  public:
    void printMessage(const TagLib::String&) override {}
};

// What TagLib reads of each end of a file of the format, so that it is read in one step each:
// FLAC's metadata blocks with the 8 KiB of padding encoders leave after them and the ID3v1 probe
// at the end; the first and the last Ogg pages; MP4's atom tree, whose index may sit at either
// end; the RIFF and AIFF chunk headers, which lie at the start but for a few after the samples.
CachedEnds EndsRead(SongFormat format) {
    constexpr std::size_t KiB = 1024;
    switch (format) {
        case SongFormat::Flac:
            return {16 * KiB, 1 * KiB};
        case SongFormat::Wav:
        case SongFormat::Aiff:
            return {8 * KiB, 1 * KiB};
        default:
            return {8 * KiB, 8 * KiB};
    }
}

std::unique_ptr<TagLib::File> Make(SongFormat format, TagLib::IOStream* stream, bool properties) {
    constexpr auto style = TagLib::AudioProperties::Accurate;
    switch (format) {
        case SongFormat::Flac:
            return std::make_unique<TagLib::FLAC::File>(
                stream, TagLib::ID3v2::FrameFactory::instance(), properties, style);
        case SongFormat::OggVorbis:
            return std::make_unique<TagLib::Vorbis::File>(stream, properties, style);
        case SongFormat::Opus:
            return std::make_unique<TagLib::Ogg::Opus::File>(stream, properties, style);
        case SongFormat::Mp4:
            return std::make_unique<TagLib::MP4::File>(stream, properties, style);
        case SongFormat::Wav:
            return std::make_unique<TagLib::RIFF::WAV::File>(stream, properties, style);
        case SongFormat::Aiff:
            return std::make_unique<TagLib::RIFF::AIFF::File>(stream, properties, style);
        case SongFormat::Mpeg:
        case SongFormat::Aac:
            break;
    }
    return nullptr;
}

// The leading digits of a tag text, at most `most` of them: the year of a date ("2003-05-01",
// "20030501"), the number of a track ("3/12").
std::string LeadingDigits(const std::string& text, std::size_t most = std::string::npos) {
    std::size_t n = 0;
    while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9') ++n;
    return text.substr(0, n);
}

// RIFF INFO chunks state no encoding; what other programs write there is UTF-8 these days, and
// Latin-1 before. Texts are written as UTF-8.
class InfoTextHandler : public TagLib::RIFF::Info::StringHandler {
  public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        // The chunk's text ends at its first zero byte.
        const auto end = data.find('\0');
        const TagLib::ByteVector text = end < 0 ? data : data.mid(0, static_cast<unsigned>(end));
        const std::string_view bytes(text.data(), text.size());
        return TagLib::String(text,
                              IsValidUtf8(bytes) ? TagLib::String::UTF8 : TagLib::String::Latin1);
    }
    TagLib::ByteVector render(const TagLib::String& text) const override {
        return text.data(TagLib::String::UTF8);
    }
};

// TagLib 1.13 states a sample rate only for the MP4 codecs it knows (AAC and ALAC as iTunes
// writes them); for the others (AC-3, E-AC-3, FLAC, Opus, ALAC as other muxers write it) the
// sound track's media header still gives the length.
bool HoldsAudio(SongFormat format, const TagLib::File& file) {
    const TagLib::AudioProperties* audio = file.audioProperties();
    if (!audio) return false;
    if (audio->sampleRate() > 0) return true;
    return format == SongFormat::Mp4 && audio->lengthInMilliseconds() > 0;
}

}  // namespace

void PrepareTagLib() {
    static const bool prepared = [] {
        static QuietListener listener;
        TagLib::setDebugListener(&listener);
        static InfoTextHandler infoTexts;
        TagLib::RIFF::Info::Tag::setStringHandler(&infoTexts);
        return true;
    }();
    (void)prepared;
}

std::unique_ptr<EndsCachedStream> OpenReadStream(int fd, std::uint64_t size, SongFormat format) {
    auto stream = std::make_unique<EndsCachedStream>(fd, size, EndsRead(format));
    if (format == SongFormat::Flac)
        if (auto mend = ShortFlacCommentBlock(*stream, size)) stream->Mend(mend->field, mend->bytes);
    // TagLib reads and copies an MP4 cover with the texts of the tag list. Read with the cover
    // moved to the list's end and the list ending before it, the cover stands after the list
    // among the atoms TagLib steps over.
    if (format == SongFormat::Mp4)
        if (const auto cover = FindMp4CoverItem(*stream, size)) {
            const std::uint64_t shorter =
                cover->listEnd - cover->list - (cover->coverEnd - cover->cover);
            const char field[4] = {static_cast<char>(shorter >> 24),
                                   static_cast<char>(shorter >> 16),
                                   static_cast<char>(shorter >> 8), static_cast<char>(shorter)};
            stream->MoveToEnd(cover->list + 8, cover->listEnd, cover->cover, cover->coverEnd);
            stream->Mend(cover->list, std::string(field, 4));
            // The atoms before the cover no longer fit the file's cached end.
            constexpr std::uint64_t kMostKept = std::uint64_t{1} << 20;
            if (cover->cover - cover->movie <= kMostKept)
                stream->KeepRange(cover->movie, cover->cover);
        }
    // TagLib parses a WAV or AIFF file's ID3 chunk whole, pictures and all, as it opens the file;
    // the chunk is read by our own frame walk instead (ReadSongFile), and TagLib sees it as a
    // chunk it does not know.
    if (format == SongFormat::Wav || format == SongFormat::Aiff)
        if (const auto chunk = FindId3Chunk(*stream, size, format))
            stream->Mend(chunk->offset - 8, "junk");
    return stream;
}

namespace {

std::optional<TagLibFile> OpenTagLibFile(TagLibFile result, SongFormat format,
                                         bool readProperties) {
    PrepareTagLib();
    // An ".ogg" or ".oga" is Vorbis by convention but may hold Opus.
    const SongFormat tries[] = {format, SongFormat::Opus};
    const int count = format == SongFormat::OggVorbis ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        result.stream->seek(0);
        result.file = Make(tries[i], result.stream.get(), readProperties);
        if (!result.file || !result.file->isValid()) continue;
        if (readProperties && !HoldsAudio(tries[i], *result.file)) continue;
        result.format = tries[i];
        return result;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TagLibFile> OpenTagLibFile(int fd, std::uint64_t size, SongFormat format,
                                         bool readOnly, bool readProperties) {
    if (readOnly) return OpenTagLibFile(OpenReadStream(fd, size, format), format, readProperties);
    TagLibFile result;
    auto stream = std::make_unique<WriteCheckedStream>(fd);
    result.written = stream.get();
    result.stream = std::move(stream);
    return OpenTagLibFile(std::move(result), format, readProperties);
}

std::optional<TagLibFile> OpenTagLibFile(std::unique_ptr<EndsCachedStream> stream,
                                         SongFormat format, bool readProperties) {
    TagLibFile result;
    result.cached = stream.get();
    result.stream = std::move(stream);
    return OpenTagLibFile(std::move(result), format, readProperties);
}

TagLib::Tag* OwnTag(TagLibFile& file, bool create) {
    switch (file.format) {
        case SongFormat::Flac:
            return static_cast<TagLib::FLAC::File&>(*file.file).xiphComment(create);
        case SongFormat::Wav: {
            auto& wav = static_cast<TagLib::RIFF::WAV::File&>(*file.file);
            if (wav.hasID3v2Tag()) return wav.ID3v2Tag();
            return wav.hasInfoTag() || create ? wav.InfoTag() : nullptr;
        }
        case SongFormat::Aiff: {
            auto& aiff = static_cast<TagLib::RIFF::AIFF::File&>(*file.file);
            return aiff.hasID3v2Tag() || create ? aiff.tag() : nullptr;
        }
        case SongFormat::OggVorbis:
        case SongFormat::Opus:
        case SongFormat::Mp4:
            return file.file->tag();
        case SongFormat::Mpeg:
        case SongFormat::Aac:
            break;
    }
    return nullptr;
}

std::vector<TagLib::Tag*> OwnTags(TagLibFile& file, bool create) {
    if (file.format == SongFormat::Wav) {
        auto& wav = static_cast<TagLib::RIFF::WAV::File&>(*file.file);
        if (wav.hasID3v2Tag() && wav.hasInfoTag()) return {wav.ID3v2Tag(), wav.InfoTag()};
    }
    TagLib::Tag* tag = OwnTag(file, create);
    return tag ? std::vector<TagLib::Tag*>{tag} : std::vector<TagLib::Tag*>{};
}

TagLib::PropertyMap TagProperties(const TagLib::Tag& tag) {
    if (const auto* xiph = dynamic_cast<const TagLib::Ogg::XiphComment*>(&tag))
        return xiph->properties();
    if (const auto* mp4 = dynamic_cast<const TagLib::MP4::Tag*>(&tag)) return mp4->properties();
    if (const auto* id3 = dynamic_cast<const TagLib::ID3v2::Tag*>(&tag)) return id3->properties();
    if (const auto* info = dynamic_cast<const TagLib::RIFF::Info::Tag*>(&tag))
        return info->properties();
    return tag.properties();
}

void SetTagProperties(TagLib::Tag& tag, const TagLib::PropertyMap& properties) {
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(&tag))
        xiph->setProperties(properties);
    else if (auto* mp4 = dynamic_cast<TagLib::MP4::Tag*>(&tag))
        mp4->setProperties(properties);
    else if (auto* id3 = dynamic_cast<TagLib::ID3v2::Tag*>(&tag))
        id3->setProperties(properties);
    else if (auto* info = dynamic_cast<TagLib::RIFF::Info::Tag*>(&tag))
        info->setProperties(properties);
    else
        tag.setProperties(properties);
}

const TagLib::String& CommentKey(const TagLib::SimplePropertyMap& properties) {
    static const TagLib::String description("DESCRIPTION");
    static const TagLib::String comment("COMMENT");
    return properties.contains(description) && !properties.contains(comment) ? description
                                                                             : comment;
}

namespace {

// The texts of a map of upper-case field names, as property maps and Vorbis comments keep them.
SongTag TagTexts(const TagLib::SimplePropertyMap& fields) {
    auto text = [&](const TagLib::String& key) {
        const auto found = fields.find(key);
        if (found == fields.end() || found->second.isEmpty()) return std::string();
        return found->second.front().to8Bit(true);
    };
    static const TagLib::String artist("ARTIST"), title("TITLE"), album("ALBUM"), date("DATE"),
        genre("GENRE"), track("TRACKNUMBER");
    SongTag result;
    result.fields.Artist = text(artist);
    result.fields.Songname = text(title);
    result.fields.Album = text(album);
    result.fields.Year = LeadingDigits(text(date), 4);
    result.fields.Genre = text(genre);
    result.fields.Comment = text(CommentKey(fields));
    result.track = LeadingDigits(text(track));
    return result;
}

// The texts of a tag whose property map is only TagLib's common one, made of the typed fields
// (RIFF INFO chunks): read from them, each field is read once rather than twice.
SongTag TypedTagTexts(const TagLib::Tag& tag) {
    auto number = [](unsigned int n) { return n > 0 ? std::to_string(n) : std::string(); };
    SongTag result;
    result.fields.Artist = tag.artist().to8Bit(true);
    result.fields.Songname = tag.title().to8Bit(true);
    result.fields.Album = tag.album().to8Bit(true);
    result.fields.Year = LeadingDigits(number(tag.year()), 4);
    result.fields.Genre = tag.genre().to8Bit(true);
    result.fields.Comment = tag.comment().to8Bit(true);
    result.track = number(tag.track());
    return result;
}

}  // namespace

SongTag ReadTagTexts(const TagLib::Tag& tag) {
    // A Vorbis comment keeps its fields by upper-case name already: looked up there, they are
    // not copied into a property map first.
    if (const auto* xiph = dynamic_cast<const TagLib::Ogg::XiphComment*>(&tag))
        return TagTexts(xiph->fieldListMap());
    if (dynamic_cast<const TagLib::RIFF::Info::Tag*>(&tag)) return TypedTagTexts(tag);
    return TagTexts(TagProperties(tag));
}

}  // namespace trackfold
