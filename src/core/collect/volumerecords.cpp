/*
 * Keeps the workspace's list of known volumes in step with what is mounted, and moves rows when a
 * volume turns up at another mount directory. Adding first asks which volume a directory lies on,
 * then records it under the Drive cell's text. A refresh later renews the time and size of the
 * volumes it reached. Relocation gathers old and new paths into an undo step, and running that
 * step makes the change. Volumes are addressed by index, so the flag vectors here must line up
 * with the workspace's volume list.
 */
#include "collect/volumerecords.h"

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace trackfold {

namespace {

// The size of the files of the rows of each volume `wanted` picks (by index), in one pass over
// the table, into the workspace's volumes.
void TakeFileBytes(Workspace& ws, const VolumesNow& now, const std::vector<bool>& wanted) {
    // Sums start at zero and replace the stored size, so a wanted volume with no reachable file
    // ends at 0. Volumes not wanted keep their size.
    std::vector<std::uint64_t> bytes(wanted.size());
    for (int row = 1; row <= ws.table.CatalogueRowCount(); ++row) {
        const int volume = now.VolumeOfRow(ws.table, row);
        if (volume == VolumesNow::kNoVolume || !wanted[static_cast<std::size_t>(volume)]) continue;
        // A file that is gone or is no regular file adds nothing: rows of 3,000,000 and 4,500,000
        // bytes and a missing one give 7,500,000.
        struct stat st {};
        if (::stat(now.RowPathNow(ws.table, row).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            bytes[static_cast<std::size_t>(volume)] += static_cast<std::uint64_t>(st.st_size);
    }
    for (std::size_t volume = 0; volume < wanted.size(); ++volume)
        if (wanted[volume]) ws.volumes[volume].bytes = bytes[volume];
}

// The Path cells a relocation rewrote, with the volumes' mount directories before and after.
class RelocationStep : public UndoStep {
  public:
    struct Row {
        int row;
        std::string before;
        std::string after;
    };
    struct Volume {
        std::string label;
        std::string before;
        std::string after;
    };

    RelocationStep(std::vector<Row> rows, std::vector<Volume> volumes)
        : rows_(std::move(rows)), volumes_(std::move(volumes)) {}

    // "move of 87 rows to where ARCHIVE2 is mounted now"
    std::string Description() const override {
        // With volumes A and B the text ends "to where A, B are mounted now".
        std::string labels;
        for (const Volume& volume : volumes_) labels += (labels.empty() ? "" : ", ") + volume.label;
        return "move of " + std::to_string(rows_.size()) + " rows to where " + labels +
               (volumes_.size() == 1 ? " is" : " are") + " mounted now";
    }
    Result<void> Undo(Workspace& ws) override { return Apply(ws, &Row::before, &Volume::before); }
    Result<void> Redo(Workspace& ws) override { return Apply(ws, &Row::after, &Volume::after); }
    std::size_t MemoryBytes() const override {
        std::size_t bytes = sizeof(*this);
        for (const Row& row : rows_) bytes += sizeof row + row.before.size() + row.after.size();
        return bytes;
    }

  private:
    // The member pointers choose the side to write, so Undo and Redo share one path. Row numbers
    // that are no data rows now, and labels no longer known, are passed over.
    Result<void> Apply(Workspace& ws, std::string Row::*path, std::string Volume::*directory) {
        for (const Row& row : rows_)
            if (ws.table.IsDataRow(row.row)) ws.table.SetCell(row.row, kPath, row.*path);
        for (const Volume& volume : volumes_)
            if (KnownVolume* known = FindKnownVolume(ws.volumes, volume.label))
                known->mountDirectory = volume.*directory;
        ws.Modified = true;
        return {};
    }

    std::vector<Row> rows_;
    std::vector<Volume> volumes_;
};

}  // namespace

std::optional<VolumeForAdding> VolumeToRecord(const std::string& fullPath) {
    const auto volume = VolumeHolding(MountedVolumes(), fullPath);
    // The root file system and a volume with neither label nor UUID give nothing to record.
    if (!volume || volume->mountPoint == "/" || volume->identity.empty()) return std::nullopt;
    const VolumeIdentity& id = volume->identity;
    return VolumeForAdding{*volume, id.label.empty() ? id.uuid : id.label};
}

void RecordVolume(Workspace& ws, const MountedVolume& volume, const std::string& driveCell) {
    if (driveCell.empty()) return;
    KnownVolume known;
    known.label = driveCell;
    known.uuid = volume.identity.uuid;
    known.mountDirectory = volume.mountPoint;
    known.lastRefreshed = static_cast<std::int64_t>(std::time(nullptr));
    KnownVolume* kept = FindKnownVolume(ws.volumes, driveCell);
    if (kept == nullptr) kept = &ws.volumes.emplace_back();
    *kept = std::move(known);
    // The index is taken after the possible emplace_back, which may move the vector's elements.
    // The record is already filled in, as the VolumesNow built here matches rows against it.
    std::vector<bool> wanted(ws.volumes.size());
    wanted[static_cast<std::size_t>(kept - ws.volumes.data())] = true;
    TakeFileBytes(ws, VolumesNow(ws.volumes, {volume}), wanted);
}

void MarkVolumesSeen(Workspace& ws, const VolumesNow& now, const std::vector<bool>& refreshed) {
    std::vector<bool> seen(ws.volumes.size());
    // Row numbers start at 1, so entry 0 is unused. An offline volume keeps its old time and size
    // even if its rows were refreshed.
    for (std::size_t row = 1; row < refreshed.size(); ++row) {
        if (!refreshed[row]) continue;
        const int volume = now.VolumeOfRow(ws.table, static_cast<int>(row));
        if (volume != VolumesNow::kNoVolume && !now.IsOffline(volume))
            seen[static_cast<std::size_t>(volume)] = true;
    }
    const auto time = static_cast<std::int64_t>(std::time(nullptr));
    for (std::size_t volume = 0; volume < seen.size(); ++volume)
        if (seen[volume]) ws.volumes[volume].lastRefreshed = time;
    TakeFileBytes(ws, now, seen);
}

int RelocateMovedVolumes(Workspace& ws, VolumesNow& now) {
    std::vector<RelocationStep::Volume> volumes;
    for (std::size_t i = 0; i < now.known().size(); ++i)
        if (now.IsMoved(static_cast<int>(i)))
            volumes.push_back({now.known()[i].label, now.known()[i].mountDirectory,
                               now.MountedAt(static_cast<int>(i))});
    if (volumes.empty()) return 0;
    std::vector<RelocationStep::Row> rows;
    for (int row = 1; row <= ws.table.CatalogueRowCount(); ++row) {
        const int volume = now.VolumeOfRow(ws.table, row);
        if (volume == VolumesNow::kNoVolume || !now.IsMoved(volume)) continue;
        // The new path is worked out while `now` still holds the old directories; nothing is
        // written until all rows are gathered.
        rows.push_back(
            {row, std::string(ws.table.Cell(row, kPath)), now.RowPathNow(ws.table, row)});
    }
    // Counted before the vector is moved into the step.
    const int moved = static_cast<int>(rows.size());
    // The first move runs through Redo, so doing and redoing cannot differ. `now` takes the new
    // mounts last, once the workspace's volumes hold them.
    auto step = std::make_unique<RelocationStep>(std::move(rows), std::move(volumes));
    (void)step->Redo(ws);
    ws.undo.Record(std::move(step));
    now.TakeCurrentMounts();
    return moved;
}

}  // namespace trackfold
