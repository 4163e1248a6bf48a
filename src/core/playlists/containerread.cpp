/*
 * Keeps a stack, in the workspace, of the containers now being read, so that files naming one
 * another cannot recurse without end, and loads a file's bytes under a size limit. A reader
 * constructs a ContainerRead, gives up unless Entered() is true, and keeps the object alive while
 * it hands on entries, since its destruction removes the mark.
 */
#include "playlists/containerread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "base/filedescriptor.h"

namespace trackfold {

bool MayReadContainer(const Workspace& ws, const std::string& fullPath) {
    const auto& open = ws.containersBeingRead;
    return open.size() < kMaxContainerNesting &&
           std::find(open.begin(), open.end(), fullPath) == open.end();
}

ContainerRead::ContainerRead(Workspace& ws, std::string fullPath)
    : ws_(ws), entered_(MayReadContainer(ws, fullPath)) {
    if (entered_) ws_.containersBeingRead.push_back(std::move(fullPath));
}

ContainerRead::~ContainerRead() {
    // Pops the newest path whichever object calls, so objects must end in reverse order of
    // construction; a refused one pushed nothing and pops nothing.
    if (entered_) ws_.containersBeingRead.pop_back();
}

std::optional<std::string> ReadContainerBytes(const std::string& fullPath, std::size_t maxBytes) {
    struct stat st {};
    FileDescriptor file = OpenRegularFile(fullPath, &st);
    if (!file.valid() || static_cast<std::uint64_t>(st.st_size) > maxBytes) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0) return bytes;
        if (n < 0 && errno == EINTR) continue;
        // The file may have grown since it was measured; never read past the limit.
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > maxBytes) return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace trackfold
