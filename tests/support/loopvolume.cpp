/*
 * Formats an image file as ext4 or vfat and mounts it through a loop device, which gives a test a
 * real volume of its own. The constructor makes the image, and MountAt and Unmount attach and
 * detach it. Failures travel as text, with an empty string for success. Unavailable goes through
 * the same steps on a trial volume and tells why they cannot work on this machine.
 */
#include "loopvolume.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "processrun.h"

namespace trackfold::testing {

namespace {

// 8 shifted left by 20 bits is 8388608 bytes, or 8 MiB.
constexpr off_t kImageBytes = off_t{8} << 20;

}  // namespace

// Searches these directories in order and ignores PATH; empty when none has an executable of that
// name.
std::string SystemTool(const std::string& name) {
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"})
        if (::access((dir + name).c_str(), X_OK) == 0) return dir + name;
    return {};
}

namespace {

// The error text of a run that failed, else empty.
std::string Run(const std::string& tool, const std::vector<std::string>& args) {
    const std::string program = SystemTool(tool);
    if (program.empty()) return tool + " is not installed";
    const ProgramRun run = RunProgram(program, args);
    if (run.status == 0) return {};
    return tool + " failed: " + run.err + run.out;
}

// The cheap checks come first and the first reason found is returned; the trial mount runs only
// when they all pass.
std::string FindUnavailable(LoopVolume::Kind kind) {
    if (::geteuid() != 0) return "mounting a loop device needs root";
    if (::access("/dev/loop-control", R_OK | W_OK) != 0) return "no loop devices here";
    for (const char* tool : {"mkfs.ext4", "mkfs.vfat", "mount", "umount"})
        if (SystemTool(tool).empty()) return std::string(tool) + " is not installed";
    // A container may have the tools and the devices and still refuse the mount.
    const std::filesystem::path trial =
        std::filesystem::temp_directory_path() / ("trackfold-loop-" + std::to_string(::getpid()));
    // The process number in the name keeps test programs running side by side apart.
    std::filesystem::create_directories(trial);
    std::string reason;
    {
        // The inner scope ends the volume, and so unmounts it, before remove_all deletes the
        // directory it was mounted in.
        LoopVolume volume(kind, "TRIAL", (trial / "trial.img").string());
        reason = volume.error();
        if (reason.empty()) reason = volume.MountAt((trial / "mnt").string());
    }
    std::filesystem::remove_all(trial);
    return reason;
}

}  // namespace

const std::string& LoopVolume::Unavailable(Kind kind) {
    // Function-local statics are set once, so each kind is tried at most once per process. A
    // reason against ext4 is returned for vfat as well, without a second trial.
    static const std::string ext4 = FindUnavailable(Kind::Ext4);
    if (kind == Kind::Ext4) return ext4;
    static const std::string vfat = ext4.empty() ? FindUnavailable(Kind::Vfat) : ext4;
    return vfat;
}

LoopVolume::LoopVolume(Kind kind, const std::string& label, const std::string& image)
    : image_(image) {
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, kImageBytes) != 0) error_ = "cannot make " + image;
    if (fd >= 0) ::close(fd);
    if (!error_.empty()) return;
    if (kind == Kind::Ext4)
        error_ = Run("mkfs.ext4", {"-q", "-F", "-L", label, image});
    else
        error_ = Run("mkfs.vfat", {"-n", label, image});
}

LoopVolume::~LoopVolume() {
    // A plain umount fails while the volume is in use; "-l" detaches it at once and lets the
    // kernel finish when the last user is gone.
    if (!mountPoint_.empty() && !Unmount().empty()) Run("umount", {"-l", mountPoint_});
}

std::string LoopVolume::MountAt(const std::string& directory) {
    std::filesystem::create_directories(directory);
    std::string failure = Run("mount", {"-o", "loop", image_, directory});
    if (failure.empty()) mountPoint_ = directory;
    return failure;
}

std::string LoopVolume::Unmount() {
    if (mountPoint_.empty()) return {};
    std::string failure = Run("umount", {mountPoint_});
    // Kept after a failure, so that a later call or the destructor tries again.
    if (failure.empty()) mountPoint_.clear();
    return failure;
}

}  // namespace trackfold::testing
