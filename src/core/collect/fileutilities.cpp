#include "collect/fileutilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/commanderror.h"
#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/paths.h"

namespace trackfold {

std::uint16_t FileAttributes(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0xFFFF;
    std::uint16_t attributes = 0;
    if (IsReadOnly(info, path)) attributes |= kAttributeReadOnly;
    if (FileNamePart(path).starts_with('.')) attributes |= kAttributeHidden;
    if (S_ISDIR(info.st_mode)) attributes |= kAttributeDirectory;
    return attributes;
}

bool FileHasAttributes(const std::string& path, std::uint16_t attributes) {
    return (FileAttributes(path) & attributes) == attributes;
}

bool CopyWholeFile(const Workspace& ws, UserInterface& ui, const std::string& source,
                   const std::string& destination) {
    const std::string target = AbsolutePath(ws.currentDirectory, destination);
    std::vector<char> buffer(kCopyBufferSize);

    // Only a regular file is copied: a link to /dev/zero would fill the disk, a FIFO hang.
    struct stat sourceInfo {};
    const FileDescriptor in = OpenRegularFile(AbsolutePath(ws.currentDirectory, source), &sourceInfo);
    if (!in.valid()) throw CommandError("Cannot open file " + source);

    auto refuse = [&] {
        ui.ShowMessage("ERROR CREATING DESTINATION: " + target, MessageKind::Error);
        return false;
    };
    // Opening the source itself (or a link to it) for replacing would empty it before it is read.
    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) == 0) {
        if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)
            return refuse();
        if ((FileAttributes(target) & kAttributeReadOnly) != 0) return refuse();
    }
    FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0) return refuse();

    auto failed = [&](int reason) {
        ui.ShowMessage("ERROR WRITING DESTINATION: " + target + ": " + std::strerror(reason),
                       MessageKind::Error);
        return false;
    };
    for (;;) {
        ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ui.ShowMessage("Cannot read file " + source + ": " + std::strerror(errno),
                           MessageKind::Error);
            return false;
        }
        if (got == 0) break;
        if (!WriteAll(out.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return failed(errno);
    }
    if (out.Close() != 0) return failed(errno);
    return true;
}

}  // namespace trackfold
