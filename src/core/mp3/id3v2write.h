#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "database/workspace.h"

namespace trackfold {

enum class TagWriteStatus {
    Written,   // the file's tag now holds the texts
    NoTag,     // there was no tag to bring in step or remove; nothing changed
    ReadOnly,  // the file may not be written; nothing changed
    Failed,    // the system refused a read or write; `message` says why, the file is as it was
};

struct TagWriteResult {
    TagWriteStatus status = TagWriteStatus::Written;
    std::string message;
    bool ok() const { return status != TagWriteStatus::Failed; }
};

// Why a tag is not written when our own walk could not read every frame of it (a damaged frame,
// a layout no one defined, a tag that runs past the end of the file): rendering it would lose
// what could not be read.
inline constexpr std::string_view kTagNotReadWhole = "its tag could not be read whole";

// The version a new ID3v2 tag gets.
inline constexpr int kNewId3v2Version = 3;

// The bytes of the ID3v2 tag that replaces `oldTag` (a file's first tag, header to its end;
// empty for a file without one, which gets a tag of `newTagVersion`) so that it holds `texts`
// and, when given, `track` (0 removes it; a total such as the "/12" of "3/12" stays). Every
// frame of the old tag that no field changes is kept byte for byte, the empty ones included, in
// its place and in the tag's own version (2.2, 2.3 or 2.4); a changed field's frame is made anew
// where its old one stood. A tag that still fits its old size fills it. Nothing when the old tag
// could not be read whole; the empty text when there is nothing to write.
std::optional<std::string> RenderId3v2Tag(std::span<const unsigned char> oldTag,
                                          const TagFields& texts, std::optional<int> track,
                                          int newTagVersion);

// An ID3v2 write made ready before anything is written: the new tag and the size of the old.
struct Id3v2Update {
    TagWriteResult result;  // Written: `tag` is to replace the first `oldSize` bytes
    std::string tag;
    std::uint64_t oldSize = 0;
};

// Reads the file's first ID3v2 tag and renders its replacement (RenderId3v2Tag). Without a tag
// nothing is to be written (NoTag) unless `addWhenMissing`; a tag that could not be read whole
// fails with kTagNotReadWhole.
Id3v2Update PrepareId3v2Update(const std::string& path, const TagFields& texts,
                               std::optional<int> track, bool addWhenMissing);
// Writes a prepared update; a result other than Written is handed back as it is.
TagWriteResult WriteId3v2Update(const std::string& path, const Id3v2Update& update);

// Brings the first ID3v2 tag at the start of the file in step with `texts` (the six texts as
// cells hold them): a frame whose text differs is set, one whose text is now empty removed, and
// every other frame (pictures, lyrics, replay gain, the track unless `track` is given) kept, as
// is the tag's version. Without a tag nothing is written unless `addWhenMissing`, which adds a
// version 2.3 tag. The memo and the audio after the
// tag keep every byte; a tag that changes its size rewrites the file crash-safe.
TagWriteResult UpdateId3v2Tag(const std::string& path, const TagFields& texts,
                              std::optional<int> track, bool addWhenMissing);

// Removes every ID3v2 tag the file begins with, keeping what follows them.
TagWriteResult RemoveId3v2Tags(const std::string& path);

}  // namespace trackfold
