// What a tag write reads of a file before it writes: the RIFF and FORM chunk walk, the APEv2
// footer and TagLib's reading of the tag it announces, on arbitrary file contents.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/filedescriptor.h"
#include "formats/apetag.h"
#include "formats/chunkbounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const FileDescriptor file(::memfd_create("song", MFD_CLOEXEC));
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!file.valid() || !WriteAll(file.get(), bytes)) return 0;

    ChunksWithinFile(file.get(), size, SongFormat::Wav);
    ChunksWithinFile(file.get(), size, SongFormat::Aiff);

    const auto ape = FindApeTag(file.get(), size, 0);
    if (!ape) return 0;
    if (ape->start > ape->end || ape->end != size || ape->end - ape->start < kApeFooterSize)
        __builtin_trap();
    const auto tag = std::span(data + ape->start, static_cast<std::size_t>(ape->end - ape->start));
    const TagFields texts{"Song", "Artist", "Album", "Comment", "1999", "Rock"};
    if (const auto rendered = RenderApeTag(tag, texts, 3)) {
        // What is written is found again as one whole tag.
        const FileDescriptor written(::memfd_create("tag", MFD_CLOEXEC));
        if (!written.valid() || !WriteAll(written.get(), *rendered)) __builtin_trap();
        const auto found = FindApeTag(written.get(), rendered->size(), 0);
        if (!found || found->start != 0 || found->end != rendered->size()) __builtin_trap();
    }
    return 0;
}
