#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trackfold {

// What names a file system wherever it is plugged in. Both texts are as the system's
// block-device tools print them ("ARCHIVE2", "0f3c…-…" for ext, "1A2B-3C4D" for FAT,
// "2027-01-04-02-31-34-00" for an ISO 9660 disc), so that ours and theirs agree.
struct VolumeIdentity {
    std::string label;
    std::string uuid;

    bool empty() const { return label.empty() && uuid.empty(); }
    bool operator==(const VolumeIdentity&) const = default;
};

// How many leading bytes of a device the decoders look at: the ISO 9660 volume descriptors
// begin at 32 KiB, and a UDF disc's recognition sequence follows them.
inline constexpr std::size_t kVolumeHeadBytes = 64 * 1024;

// The label and UUID that the first bytes of a device (up to kVolumeHeadBytes; fewer when the
// device is smaller) give, for the file systems our decoders read: ext2/3/4, FAT12/16/32 and
// ISO 9660. Nothing for any other (exFAT, NTFS, UDF, …: the block-device library reads those),
// and nothing for bytes that are no such file system. Every offset is checked against the
// bytes given.
std::optional<VolumeIdentity> DecodeVolumeHead(std::string_view head);

}  // namespace trackfold
