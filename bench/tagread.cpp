// The peers' side of bench/peers.py: reads each file named in LIST (one path a line) the way a
// tag library user would, and prints "path<TAB>length in ms". With --io it does only what any
// reader must (open, fstat, the first 4 KiB and the last 256 bytes) and prints nothing: the I/O
// limit the whole-program runs are measured against. With --add-cover PICTURE it puts the bytes
// of the file PICTURE into each FILE after it as its front cover, as taggers do (a
// METADATA_BLOCK_PICTURE field in Ogg, a PICTURE block in FLAC, "covr" in MP4, APIC in ID3v2).
#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "coverart.h"

namespace {

// The least I/O a reader of tags and lengths does per file; false when it cannot be read.
bool TouchHeadAndTail(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    char head[4096];
    char tail[256];
    const bool read =
        ::fstat(fd, &info) == 0 && ::pread(fd, head, sizeof head, 0) >= 0 &&
        ::pread(fd, tail, sizeof tail, info.st_size > 256 ? info.st_size - 256 : 0) >= 0;
    ::close(fd);
    return read;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int AddCovers(int argc, char** argv) {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int failed = 0;
    for (int i = 3; i < argc; ++i) failed += trackfold::testing::AddCover(argv[i], bytes) ? 0 : 1;
    return failed == 0 ? 0 : 1;
}

// What a cataloguer reads of a file: its texts and its length. MP3 files are read as MPEG
// without a look at the content first, as before; the others by their extension.
bool ReadFile(const std::string& path, std::string& out) {
    std::unique_ptr<TagLib::File> owned;
    TagLib::FileRef ref;
    const TagLib::File* file = nullptr;
    if (EndsWith(path, ".mp3")) {
        owned = std::make_unique<TagLib::MPEG::File>(path.c_str());
        file = owned.get();
    } else {
        ref = TagLib::FileRef(path.c_str(), true, TagLib::AudioProperties::Accurate);
        file = ref.file();
    }
    if (file == nullptr || !file->isValid() || !file->audioProperties()) return false;
    const TagLib::Tag* tag = file->tag();
    // Reading the texts is part of the work, as it is for a cataloguer.
    const std::size_t texts = tag->artist().size() + tag->title().size() + tag->album().size() +
                              tag->comment().size() + tag->genre().size();
    out += path + '\t' + std::to_string(file->audioProperties()->lengthInMilliseconds()) + '\t' +
           std::to_string(texts) + '\n';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--add-cover") return AddCovers(argc, argv);
    const bool ioOnly = argc == 3 && std::string(argv[1]) == "--io";
    if (argc != 2 && !ioOnly) {
        std::fprintf(stderr, "usage: %s [--io] LIST\n", argv[0]);
        return 2;
    }
    std::ifstream list(argv[argc - 1]);
    std::string path;
    std::string out;
    int failed = 0;
    while (std::getline(list, path)) {
        if (ioOnly) {
            failed += TouchHeadAndTail(path) ? 0 : 1;
            continue;
        }
        failed += ReadFile(path, out) ? 0 : 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return failed == 0 ? 0 : 1;
}
