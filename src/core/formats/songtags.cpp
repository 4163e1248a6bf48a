/*
 * Gathers a song file's size, length, bit rate and tag into one reading, all through a single
 * descriptor. AAC streams are measured by the ADTS reader and yield no tag; Ogg and FLAC files
 * holding pictures may be answered by their own readers; what remains is opened with TagLib. For
 * that remainder, measuring comes first, then the tag, where an ID3v2 chunk is preferred to what
 * TagLib offers. An early return still carries the size, so callers must tell a missing result
 * from a reading that was not recognised.
 */
#include "formats/songtags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/filedescriptor.h"
#include "formats/adtsstream.h"
#include "formats/flacreading.h"
#include "formats/id3v2tags.h"
#include "formats/oggreading.h"
#include "formats/riffchunks.h"
#include "formats/taglibfile.h"

namespace trackfold {

namespace {

// Multiplying before dividing keeps the part of a second: 66150 samples at 44100 Hz give 1500 ms,
// not 1000. A rate of zero or less gives 0.
std::int64_t Milliseconds(std::uint64_t samples, int rate) {
    return rate > 0 ? static_cast<std::int64_t>(samples * 1000 / static_cast<std::uint64_t>(rate))
                    : 0;
}

// Length and stated bit rate; exact from the sample count where the format states one.
void Measure(const TagLibFile& file, SongFileReading& reading) {
    // Needs a file opened with its properties read: OpenTagLibFile then refuses one without audio
    // properties, so the pointer is not null here.
    const TagLib::AudioProperties& audio = *file.file->audioProperties();
    // A damaged Ogg stream's granule positions give TagLib any length, negative ones included,
    // and any bit rate.
    reading.lengthMs = audio.lengthInMilliseconds() >= 0 ? audio.lengthInMilliseconds() : -1;
    const int kbits = audio.bitrate();
    // TagLib counts in kbit/s, the reading in bit/s. The bound of 2147483 keeps the product within
    // an int; anything outside the range becomes 0.
    reading.bitrate = kbits > 0 && kbits <= INT32_MAX / 1000 ? kbits * 1000 : 0;
    // The casts hold only for the format that was really opened, not the one asked for: an ".ogg"
    // holding Opus arrives as Opus and takes the default branch.
    switch (file.format) {
        case SongFormat::Flac: {
            const auto& flac = static_cast<const TagLib::FLAC::Properties&>(audio);
            reading.lengthMs = Milliseconds(flac.sampleFrames(), flac.sampleRate());
            reading.lossless = true;
            break;
        }
        case SongFormat::Wav: {
            const auto& wav = static_cast<const TagLib::RIFF::WAV::Properties&>(audio);
            reading.lengthMs = Milliseconds(wav.sampleFrames(), wav.sampleRate());
            reading.lossless = true;
            break;
        }
        case SongFormat::Aiff: {
            const auto& aiff = static_cast<const TagLib::RIFF::AIFF::Properties&>(audio);
            reading.lengthMs = Milliseconds(aiff.sampleFrames(), aiff.sampleRate());
            reading.lossless = true;
            break;
        }
        case SongFormat::OggVorbis: {
            const auto& vorbis = static_cast<const TagLib::Vorbis::Properties&>(audio);
            // The nominal rate is already in bit/s, so it is not multiplied.
            if (vorbis.bitrateNominal() > 0) reading.bitrate = vorbis.bitrateNominal();
            break;
        }
        default:
            break;
    }
}

void ReadAdts(int fd, SongFileReading& reading) {
    const ReadAt read = [fd](std::uint64_t offset, unsigned char* into, std::size_t n) {
        ssize_t got;
        // A read broken off by a signal is repeated; any other error looks to the measurer like
        // the end of the data.
        do {
            got = ::pread(fd, into, n, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        return got < 0 ? std::size_t{0} : static_cast<std::size_t>(got);
    };
    const auto info = MeasureAdts(read, reading.size);
    if (!info) return;
    reading.recognised = true;
    reading.lengthMs = info->lengthMs;
    reading.bitrate = info->bitrate;
}

// The ID3v2 chunk of a WAV or AIFF file, read as an MP3's tag is: every frame, whatever TagLib
// would make of it, with the same genre table.
std::optional<SongTag> ReadChunkTag(int fd, const EndsCachedStream& file, std::uint64_t size,
                                    SongFormat format) {
    const auto chunk = FindId3Chunk(file, size, format);
    if (!chunk) return std::nullopt;
    const TagReadResult read = ReadId3v2TagsAt(fd, chunk->offset, chunk->size);
    if (!read.found()) return std::nullopt;
    SongTag tag;
    tag.fields = read.fields;
    // The number moves to the text form, as in tags read through TagLib: track 7 becomes "7" with
    // the integer left at 0.
    tag.fields.Track = 0;
    if (read.fields.Track > 0) tag.track = std::to_string(read.fields.Track);
    return tag;
}

}  // namespace

std::optional<SongFileReading> ReadSongFile(const std::string& path, SongFormat format,
                                            bool readTag, bool measure) {
    SongFileReading reading;
    // Without O_NONBLOCK, opening a named pipe would wait for a writer; the fstat below then turns
    // away whatever is not a regular file.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!file.valid()) {
        // A file that may not be read still exists; nothing can be learnt from it.
        if (errno != EACCES || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        reading.size = static_cast<std::uint64_t>(st.st_size);
        return reading;
    }
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    reading.size = static_cast<std::uint64_t>(st.st_size);
    if (reading.size == 0) return reading;
    if (format == SongFormat::Aac) {
        ReadAdts(file.get(), reading);
        return reading;
    }
    auto stream = OpenReadStream(file.get(), reading.size, format);
    // TagLib decodes and copies every picture of a file before it answers anything; our own
    // readers take the files that hold one.
    if (format == SongFormat::OggVorbis || format == SongFormat::Opus)
        if (auto own = ReadPicturedOggFile(*stream, reading.size, format, readTag, measure))
            return own;
    if (format == SongFormat::Flac)
        if (auto own = ReadPicturedFlacFile(*stream, reading.size, readTag, measure)) return own;
    // With `measure` set, a file in which TagLib finds no audio is refused too, so it stays
    // unrecognised.
    auto opened = OpenTagLibFile(std::move(stream), format, measure);
    if (!opened) return reading;
    reading.recognised = true;
    if (measure) Measure(*opened, reading);
    if (readTag) {
        if (auto id3 = ReadChunkTag(file.get(), *opened->cached, reading.size, opened->format)) {
            reading.tag = std::move(*id3);
        } else if (const TagLib::Tag* tag = OwnTag(*opened, false)) {
            reading.tag = ReadTagTexts(*tag);
        }
        // A tag whose texts are all empty counts as absent, even if it holds other fields.
        reading.tagPresent = reading.tag != SongTag{};
    }
    return reading;
}

bool DetectSongTag(const std::string& path) {
    const auto format = SongFormatOf(path);
    if (!format || *format == SongFormat::Mpeg) return false;
    const auto reading = ReadSongFile(path, *format, true, false);
    return reading && reading.value().tagPresent;
}

}  // namespace trackfold
