#pragma once

#include <string>

namespace trackfold::testing {

// The full path of a system program (mkfs.ext4, blkid) in the usual places; empty when missing.
std::string SystemTool(const std::string& name);

// A labelled file system made with mkfs in an image file and mounted through a loop device, so
// that tests meet a real volume: unmounted whenever the object goes, a failed test too.
class LoopVolume {
  public:
    enum class Kind { Ext4, Vfat };

    // Why this machine cannot give a test such a volume (not root, no loop devices, no mkfs, no
    // mount in a container, a kernel without the file system); empty when it can. Tried once
    // per run and kind.
    static const std::string& Unavailable(Kind kind = Kind::Ext4);

    // Makes the file system in `image` (a new file of a few MiB); `error()` says when it failed.
    LoopVolume(Kind kind, const std::string& label, const std::string& image);
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    // Mounts it at `directory`, made when missing; the error's text when it failed, else empty.
    std::string MountAt(const std::string& directory);
    std::string Unmount();

    const std::string& error() const { return error_; }
    const std::string& mountPoint() const { return mountPoint_; }

  private:
    std::string image_;
    std::string mountPoint_;
    std::string error_;
};

}  // namespace trackfold::testing
