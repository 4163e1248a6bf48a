#pragma once

#include <cstdint>
#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The attribute bits FileHasAttributes tests. Only read-only, hidden and directory can be set
// here: read-only when the owner may not write the file or its file system is mounted read-only
// (so it holds for root too), hidden when the name begins with ".".
enum FileAttribute : std::uint16_t {
    kAttributeReadOnly = 0x01,
    kAttributeHidden = 0x02,
    kAttributeSystem = 0x04,
    kAttributeVolume = 0x08,
    kAttributeDirectory = 0x10,
    kAttributeArchive = 0x20,
};

// The attribute bits of the file at the full path `path`. A file whose attributes cannot be read
// (a missing one) has every bit set, so FileHasAttributes answers true for it.
std::uint16_t FileAttributes(const std::string& path);
// True when every bit of `attributes` is set for the file.
bool FileHasAttributes(const std::string& path, std::uint16_t attributes);

inline constexpr std::size_t kCopyBufferSize = 8192;

// Copies the bytes of `source` to `destination` (both resolved against the current directory),
// replacing a file there once the copy is whole; the source's times and permissions are not
// kept. A source that cannot be opened or is no regular file throws CommandError "Cannot open
// file <source>". A destination that cannot be created (missing directory, no permission, a
// read-only or non-regular file, or the source itself) is reported as "ERROR CREATING
// DESTINATION: <full path>" and nothing is written. A link at the destination is replaced by the
// copy, never written through. False when nothing was copied; a failure midway leaves the
// destination as it was.
bool CopyWholeFile(const Workspace& ws, UserInterface& ui, const std::string& source,
                   const std::string& destination);

}  // namespace trackfold
