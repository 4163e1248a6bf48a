#include "collect/fileutilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/commanderror.h"
#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/paths.h"
#include "base/replacementfile.h"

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
    // Only a regular file is copied: a link to /dev/zero would fill the disk, a FIFO hang.
    struct stat sourceInfo {};
    const FileDescriptor in =
        OpenRegularFile(AbsolutePath(ws.currentDirectory, source), &sourceInfo);
    if (!in.valid()) throw CommandError("Cannot open file " + source);

    auto refuse = [&] {
        ui.ShowMessage("ERROR CREATING DESTINATION: " + target, MessageKind::Error);
        return false;
    };
    // Replacing the source itself (or what a link at the target points to) would lose it.
    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) == 0 && targetInfo.st_dev == sourceInfo.st_dev &&
        targetInfo.st_ino == sourceInfo.st_ino)
        return refuse();
    // The copy is renamed into place when whole: a link at the target is replaced, never written
    // through, and a full disk leaves an old target as it was.
    ReplacementFile out(target, ReplacementOptions{.followLink = false});
    if (!out.Open()) return refuse();
    out.CopyFrom(in.get(), 0, static_cast<std::uint64_t>(sourceInfo.st_size), {}, kCopyBufferSize);
    if (out.Commit()) return true;
    ui.ShowMessage("ERROR WRITING DESTINATION: " + target + ": " + out.Reason(),
                   MessageKind::Error);
    return false;
}

}  // namespace trackfold
