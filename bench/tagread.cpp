// The peers' side of bench/peers.py: reads each file named in LIST (one path a line) the way a
// tag library user would, and prints "path<TAB>length in ms". With --io it does only what any
// reader must (open, fstat, the first 4 KiB and the last 256 bytes) and prints nothing: the I/O
// limit the whole-program runs are measured against.
#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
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
        TagLib::MPEG::File file(path.c_str());
        if (!file.isValid() || !file.audioProperties()) {
            ++failed;
            continue;
        }
        const TagLib::Tag* tag = file.tag();
        // Reading the texts is part of the work, as it is for a cataloguer.
        const std::size_t texts = tag->artist().size() + tag->title().size() + tag->album().size() +
                                  tag->comment().size() + tag->genre().size();
        out += path + '\t' + std::to_string(file.audioProperties()->lengthInMilliseconds()) + '\t' +
               std::to_string(texts) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return failed == 0 ? 0 : 1;
}
