#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace trackfold {

// A disk or disc the catalogue has rows of. Its rows are those whose Drive cell is `label` and
// whose path lies below `mountDirectory`: the rows keep the paths they had when the volume was
// mounted there, wherever it is mounted now.
struct KnownVolume {
    std::string label;           // the rows' Drive cell
    std::string uuid;            // the file system's; empty when it was not known
    std::string mountDirectory;  // where the rows' paths say it is mounted
    std::int64_t lastRefreshed =
        0;                    // seconds since 1970 (UTC) when its rows were last seen; 0: never
    std::uint64_t bytes = 0;  // the size of its rows' files when they were last seen

    bool operator==(const KnownVolume&) const = default;
};

// The catalogue's volumes live beside the database in "NAME.qtb.volumes", so that the database
// file itself keeps its format. It is text (labels and paths as their bytes), one volume a line:
//
//   # trackfold volumes 1
//   LABEL<TAB>UUID<TAB>MOUNT DIRECTORY<TAB>LAST REFRESHED<TAB>BYTES
//
// LAST REFRESHED is "YYYY-MM-DDTHH:MM:SSZ" or empty, BYTES a decimal number. Inside a field a
// backslash, tab, CR and LF are written \\, \t, \r and \n, and a label's leading "#" as \#.
// Reading is tolerant: lines starting with "#", empty lines and lines that are not five such
// fields (or have an empty label) are passed over, a field that is not what it should be reads
// as unknown, and of two lines with one label the later counts.
std::string VolumesFilePath(const std::string& databasePath);
std::string RenderVolumesFile(const std::vector<KnownVolume>& volumes);
std::vector<KnownVolume> ParseVolumesFile(std::string_view text);

// The volumes kept beside the database at `databasePath`; none when there is no such file or it
// cannot be read.
std::vector<KnownVolume> ReadVolumesFile(const std::string& databasePath);
// Writes them through a replacement beside it; with no volumes, a file left from before goes.
Result<void> WriteVolumesFile(const std::string& databasePath,
                              const std::vector<KnownVolume>& volumes);

// The time as the file writes it, and back; 0 reads as never, and so does a text that is no
// such time.
std::string VolumeTimeText(std::int64_t secondsSince1970);
std::int64_t ParseVolumeTime(std::string_view text);

// The volume of `volumes` with `label`, or nullptr.
KnownVolume* FindKnownVolume(std::vector<KnownVolume>& volumes, std::string_view label);

}  // namespace trackfold
