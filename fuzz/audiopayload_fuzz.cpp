// The walks that find a song's audio beside its tags, on arbitrary file contents: every piece
// fed lies inside the file, and the pieces together never outgrow it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/audiopayload.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("song", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        for (const SongFormat format :
             {SongFormat::Mpeg, SongFormat::Flac, SongFormat::OggVorbis, SongFormat::Opus,
              SongFormat::Mp4, SongFormat::Wav, SongFormat::Aiff}) {
            std::size_t fed = 0;
            ReadAudioPayload(fd, size, format,
                             [&](std::span<const unsigned char> piece) { fed += piece.size(); });
            if (fed > size) std::abort();
        }
    }
    ::close(fd);
    return 0;
}
