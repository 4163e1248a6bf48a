#include "playlists/containerread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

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
    if (entered_) ws_.containersBeingRead.pop_back();
}

std::optional<std::string> ReadContainerBytes(const std::string& fullPath, std::size_t maxBytes) {
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) <= maxBytes) {
        bytes.emplace();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                bytes.reset();
                break;
            }
            bytes->append(buffer, static_cast<std::size_t>(n));
            // The file may have grown since it was measured.
            if (bytes->size() > maxBytes) {
                bytes.reset();
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace trackfold
