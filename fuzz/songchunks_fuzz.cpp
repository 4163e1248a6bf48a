// The walks over song files beside MPEG that we do ourselves, on arbitrary file contents: the
// ID3v2 chunk of WAV and AIFF files, the length of a FLAC file's Vorbis comment block, and the
// MP4 tag list's items.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tags/flaccomment.h"
#include "tags/mp4atoms.h"
#include "tags/readstream.h"
#include "tags/riffchunks.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("song", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        EndsCachedStream file(fd, size, {64, 64});
        for (const SongFormat format : {SongFormat::Wav, SongFormat::Aiff}) {
            const auto chunk = FindId3Chunk(file, size, format);
            if (!chunk) continue;
            if (chunk->offset + chunk->size > size) std::abort();
            if (!ReadId3Chunk(file, *chunk)) std::abort();
        }
        TagLibKeepsEveryMp4Item(file, size);
        if (const auto mend = ShortFlacCommentBlock(file, size))
            if (mend->bytes.size() != 3 || mend->field + 3 > size) std::abort();
    }
    ::close(fd);
    return 0;
}
