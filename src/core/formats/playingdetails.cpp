/*
 * Reads a song's track number and cover picture from its own tag through TagLib.
 * ReadPlayingDetails settles the format by the path, opens the file and lays an EndsCachedStream
 * under a TagLib file object, whose class then tells CoverOfFile where the pictures are kept. The
 * helpers for ID3v2, FLAC and MP4 hand their own lists to CoverOf, which picks one picture and
 * copies its data out through Bytes. No result means the path names no song format or could not be
 * opened; a file without a readable tag still gives default details.
 */
#include "formats/playingdetails.h"

#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <memory>

#include "base/filedescriptor.h"
#include "formats/readstream.h"
#include "formats/songfile.h"
#include "formats/taglibfile.h"

namespace trackfold {

namespace {

// A cover beyond this is no picture a player should be handed; it is left where it is.
constexpr unsigned kMostCoverBytes = 32u << 20;

std::string Bytes(const TagLib::ByteVector& data) {
    // A picture of exactly 32 MiB is still taken. One byte more gives an empty string, which reads
    // the same as having no cover.
    if (data.size() > kMostCoverBytes) return {};
    return std::string(data.data(), data.size());
}

// Picks the front cover from pictures of any kind, else the first.
template <typename Pictures, typename IsFront, typename DataOf>
std::string CoverOf(const Pictures& pictures, IsFront isFront, DataOf dataOf) {
    // The first front cover settles the choice: if Bytes finds it too large the result is empty,
    // and the other pictures are not tried.
    for (const auto& picture : pictures)
        if (isFront(picture)) return Bytes(dataOf(picture));
    for (const auto& picture : pictures) return Bytes(dataOf(picture));
    return {};
}

std::string Id3v2Cover(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()["APIC"];
    using Frame = TagLib::ID3v2::AttachedPictureFrame;
    return CoverOf(
        frames,
        [](TagLib::ID3v2::Frame* frame) {
            // The list holds pointers to the frame base class, so the cast can give null. Such a
            // frame never counts as a front cover, and yields empty data if it is the fallback.
            const auto* picture = dynamic_cast<Frame*>(frame);
            return picture && picture->type() == Frame::FrontCover;
        },
        [](TagLib::ID3v2::Frame* frame) {
            const auto* picture = dynamic_cast<Frame*>(frame);
            return picture ? picture->picture() : TagLib::ByteVector();
        });
}

std::string FlacCover(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    return CoverOf(
        pictures,
        [](const TagLib::FLAC::Picture* picture) {
            return picture->type() == TagLib::FLAC::Picture::FrontCover;
        },
        [](const TagLib::FLAC::Picture* picture) { return picture->data(); });
}

std::string Mp4Cover(TagLib::MP4::Tag* tag) {
    // The contains check comes first, so that item is asked only for a key the tag holds.
    if (!tag || !tag->contains("covr")) return {};
    // MP4 states no picture kinds: the first is the cover.
    return CoverOf(
        tag->item("covr").toCoverArtList(), [](const TagLib::MP4::CoverArt&) { return true; },
        [](const TagLib::MP4::CoverArt& art) { return art.data(); });
}

std::string CoverOfFile(TagLib::File& file) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file)) return Id3v2Cover(mpeg->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file)) {
        // The picture blocks win over pictures in the Vorbis comment. The comment is consulted
        // only when the blocks gave no bytes and the file has one.
        const std::string blocks = FlacCover(flac->pictureList());
        if (!blocks.empty() || !flac->xiphComment()) return blocks;
        return FlacCover(flac->xiphComment()->pictureList());
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(&file)) return Mp4Cover(mp4->tag());
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(&file))
        return Id3v2Cover(wav->ID3v2Tag());
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(&file)) return Id3v2Cover(aiff->tag());
    // Vorbis and Opus keep their pictures in their comments.
    if (auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file.tag()))
        return FlacCover(comment->pictureList());
    return {};
}

}  // namespace

std::optional<PlayingDetails> ReadPlayingDetails(const std::string& path) {
    const std::optional<SongFormat> format = SongFormatOf(path);
    if (!format) return std::nullopt;
    struct stat st {};
    const FileDescriptor fd = OpenRegularFile(path, &st);
    if (!fd.valid()) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    PlayingDetails details;
    // An ADTS stream has no tag to read, so the default details go back before TagLib is set up.
    if (*format == SongFormat::Aac) return details;
    PrepareTagLib();
    // Destruction runs in reverse order: the TagLib file goes before the stream it reads through,
    // and the stream before the descriptor declared above. Keep these declarations in this order.
    std::unique_ptr<TagLib::IOStream> stream;
    std::unique_ptr<TagLib::File> file;
    if (*format == SongFormat::Mpeg) {
        // The ID3v2 tag, pictures and all, leads the file; the ID3v1 tag ends it.
        stream = std::make_unique<EndsCachedStream>(fd.get(), size, CachedEnds{64 * 1024, 1024});
        // The last argument tells TagLib to skip the audio properties, since neither length nor
        // bit rate is wanted here.
        file = std::make_unique<TagLib::MPEG::File>(stream.get(),
                                                    TagLib::ID3v2::FrameFactory::instance(), false);
    } else if (std::optional<TagLibFile> opened = OpenTagLibFile(
                   // Not OpenReadStream's view, which hides the covers from TagLib.
                   std::make_unique<EndsCachedStream>(fd.get(), size, CachedEnds{64 * 1024, 1024}),
                   *format, false)) {
        stream = std::move(opened->stream);
        file = std::move(opened->file);
    }
    // Both a failed open and a file TagLib rejects end here, with track 0 and no cover.
    if (!file || !file->isValid()) return details;
    if (const TagLib::Tag* tag = file->tag()) details.track = tag->track();
    details.cover = CoverOfFile(*file);
    return details;
}

}  // namespace trackfold
