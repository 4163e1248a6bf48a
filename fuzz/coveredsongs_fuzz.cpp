// Our own reading of song files whose tags hold pictures (the Ogg page walk, the FLAC block walk
// and the Vorbis comment's fields, the MP4 cover stepped over), on arbitrary file contents: whatever it answers, it reads nothing outside
// the file, and a length or count in the file never sizes an allocation by itself.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/flacreading.h"
#include "formats/oggreading.h"
#include "formats/taglibfile.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("song", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        for (const SongFormat format : {SongFormat::OggVorbis, SongFormat::Opus}) {
            const auto stream = OpenReadStream(fd, size, format);
            if (const auto reading = ReadPicturedOggFile(*stream, size, format, true, true))
                if (!reading->recognised || reading->size != size) std::abort();
        }
        // An MP4 cover moved out of TagLib's way: the file reads whole, only rearranged.
        const auto mp4 = OpenReadStream(fd, size, SongFormat::Mp4);
        std::size_t total = 0;
        for (TagLib::ByteVector block = mp4->readBlock(4096); !block.isEmpty();
             block = mp4->readBlock(4096))
            total += block.size();
        if (total != size) std::abort();
        const auto stream = OpenReadStream(fd, size, SongFormat::Flac);
        if (const auto reading = ReadPicturedFlacFile(*stream, size, true, true))
            if (!reading->recognised || reading->size != size) std::abort();
    }
    ::close(fd);
    return 0;
}
