#pragma once

#include <optional>
#include <string>

#include "base/failure.h"
#include "formats/songtags.h"

namespace trackfold {

// The tag a song file of a format beside MPEG carries, for showing and editing; nothing when
// the file has none (or is not what its extension says).
std::optional<SongTag> ReadSongTag(const std::string& path);

// Writes the six texts and the track into the format's own tag of `path` (made when missing),
// through a copy beside the file (RewriteThroughCopy). Only texts that differ from what the tag
// gives are changed, so a full date stays while its year does; an empty text removes its
// field. Every other field and every picture is kept.
Result<void> WriteSongTag(const std::string& path, const SongTag& tag);

// Removes the six texts and the track from the format's own tag, keeping its other fields and
// pictures. A file without a tag is left as it is.
Result<void> RemoveSongTag(const std::string& path);

}  // namespace trackfold
