#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/id3v2write.h"
#include "formats/tagfields.h"
#include "settings/settings.h"

namespace trackfold {

// Writes `texts` (the six texts as cells hold them) into the tags of an MPEG file in one
// crash-safe rewrite (SplicePieces): the ID3v1 tag, keeping its track number unless `track` is
// given (one without a track takes the ID3v2 tag's); the ID3v2 tag brought in step (the same
// frames), or a new one when the file has none and `settings.tagWriteAddsId3v2` asks for one or the
// texts hold a character the ID3v1 tag cannot (`note` then says so); an APEv2 tag, when there is
// one, likewise. The memo and the audio keep every byte. Other writers of the file wait
// meanwhile; a file changed by another program while it was being written is left as it is. A
// read-only file is left alone (ReadOnly). With `given`, only those texts change in a tag the
// file has: each of its other fields keeps what that tag itself holds (a new ID3v2 tag takes all
// of `texts`), so that a write of the artist never copies one tag's comment over the other's.
using GivenTexts = std::vector<std::string TagFields::*>;
TagWriteResult WriteFileTags(const std::string& path, const TagFields& texts,
                             std::optional<int> track, const Settings& settings,
                             const std::optional<GivenTexts>& given = std::nullopt);

// Which tags a removal takes away: ID3v1 unless told otherwise; Both takes the APEv2 tag too.
enum class TagKinds { Id3v1, Id3v2, Both };
TagWriteResult RemoveFileTags(const std::string& path, TagKinds kinds);

}  // namespace trackfold
