#pragma once

#include <optional>
#include <string>

#include "database/workspace.h"
#include "mp3/id3v2write.h"

namespace trackfold {

// Writes `texts` (the six texts as cells hold them) as the file's ID3v1 tag, keeping its track
// number unless `track` is given (one without a track takes the ID3v2 tag's), and brings its ID3v2
// tag in step: the same frames, or a new tag when the file has none and `settings.WriteID3v2` asks
// for one. A read-only file is left alone.
TagWriteResult WriteFileTags(const std::string& path, const TagFields& texts,
                             std::optional<int> track, const Settings& settings);

// Which tags a removal takes away: ID3v1 unless told otherwise.
enum class TagKinds { Id3v1, Id3v2, Both };
TagWriteResult RemoveFileTags(const std::string& path, TagKinds kinds);

}  // namespace trackfold
