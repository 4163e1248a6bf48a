/*
 * Matches the known volumes against the mounted ones once, at construction, and answers from that
 * result where a row's file is now. A row leads to its volume through its drive label and its
 * path, the volume to its present mount, and the mount replaces the recorded directory at the
 * front of the path. An empty mount string stands for offline throughout.
 */
#include "database/volumesnow.h"

#include "database/workspace.h"

namespace trackfold {

namespace {

// The mount that is `volume` now, or nullptr.
const MountedVolume* MountOf(const KnownVolume& volume, const std::vector<MountedVolume>& mounted) {
    const MountedVolume* found = nullptr;
    for (const MountedVolume& mount : mounted) {
        const VolumeIdentity& id = mount.identity;
        const bool same = volume.uuid.empty() ? id.label == volume.label : id.uuid == volume.uuid;
        const bool atRecordedPlace = mount.mountPoint == volume.mountDirectory;
        // A file system whose identity cannot be read (no device access, no links) is taken for
        // the one recorded there rather than calling its rows offline.
        const bool unknownThere =
            atRecordedPlace && id.uuid.empty() && (id.label.empty() || id.label == volume.label);
        if (same || unknownThere) {
            // The recorded place wins even when an earlier mount matched; otherwise the first
            // match by identity is kept.
            if (atRecordedPlace) return &mount;
            if (same && found == nullptr) found = &mount;
        }
    }
    return found;
}

}  // namespace

VolumesNow::VolumesNow(const std::vector<KnownVolume>& known,
                       const std::vector<MountedVolume>& mounted)
    : known_(known) {
    for (std::size_t i = 0; i < known_.size(); ++i) {
        const MountedVolume* mount = MountOf(known_[i], mounted);
        mountedAt_.push_back(mount ? mount->mountPoint : std::string());
        // The key views the label inside known_, not the caller's vector, which may be gone later.
        // Of two volumes with one label, emplace keeps the first.
        byLabel_.emplace(known_[i].label, static_cast<int>(i));
    }
}

VolumesNow VolumesNow::Find(const Workspace& ws) {
    if (ws.volumes.empty()) return VolumesNow({}, {});
    return VolumesNow(ws.volumes, MountedVolumes());
}

int VolumesNow::VolumeOfRow(const SongTable& table, int row) const {
    if (known_.empty() || !table.IsDataRow(row)) return kNoVolume;
    const auto found = byLabel_.find(table.Cell(row, kDrive));
    if (found == byLabel_.end()) return kNoVolume;
    const KnownVolume& volume = known_[static_cast<std::size_t>(found->second)];
    // The label alone is not enough: PathNow cuts the recorded directory off the path, so the path
    // must lie below it.
    return IsPathBelow(table.Cell(row, kPath), volume.mountDirectory) ? found->second : kNoVolume;
}

bool VolumesNow::IsRowOffline(const SongTable& table, int row) const {
    const int volume = VolumeOfRow(table, row);
    return volume != kNoVolume && IsOffline(volume);
}

bool VolumesNow::IsMoved(int volume) const {
    // `volume` must be a real index here; kNoVolume would index out of range.
    return !IsOffline(volume) &&
           MountedAt(volume) != known_[static_cast<std::size_t>(volume)].mountDirectory;
}

std::string VolumesNow::PathNow(int volume, std::string_view recordedPath) const {
    if (volume == kNoVolume || !IsMoved(volume)) return std::string(recordedPath);
    const std::string& recorded = known_[static_cast<std::size_t>(volume)].mountDirectory;
    // Recorded at "/media/a" and now at "/mnt/b", "/media/a/x.ogg" keeps "/x.ogg" and gives
    // "/mnt/b/x.ogg".
    return MountedAt(volume) + std::string(recordedPath.substr(recorded.size()));
}

std::string VolumesNow::RowPathNow(const SongTable& table, int row) const {
    return PathNow(VolumeOfRow(table, row), table.Cell(row, kPath));
}

void VolumesNow::TakeCurrentMounts() {
    // An offline volume keeps its recorded directory, so that its rows are still found as its own.
    for (std::size_t i = 0; i < known_.size(); ++i)
        if (!mountedAt_[i].empty()) known_[i].mountDirectory = mountedAt_[i];
}

std::string RowPathNow(const Workspace& ws, int row) {
    if (ws.volumes.empty()) return std::string(ws.table.Cell(row, kPath));
    // The mounts are matched afresh on each call; for many rows, one VolumesNow saves that work.
    return VolumesNow::Find(ws).RowPathNow(ws.table, row);
}

}  // namespace trackfold
