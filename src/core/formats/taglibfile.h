#pragma once

#include <taglib/tag.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/readstream.h"
#include "formats/songfile.h"

namespace trackfold {

class WriteCheckedStream;

// TagLib's view of one song file of a format beside MPEG and ADTS, on a descriptor the caller
// opened and checked (a regular file).
struct TagLibFile {
    std::unique_ptr<TagLib::IOStream> stream;
    // The stream of a read-only open, for our own reads beside TagLib's.
    const EndsCachedStream* cached = nullptr;
    std::unique_ptr<TagLib::File> file;
    // The format the content was read as: an ".ogg" may hold Opus.
    SongFormat format = SongFormat::OggVorbis;
    // The stream of a writable open, which keeps the first failed write, seek or truncate.
    WriteCheckedStream* written = nullptr;
};

// Opens `fd` (a regular file of `size` bytes; the caller keeps it) as `format`, reading the audio
// properties accurately when asked. Read-only opens read through EndsCachedStream, writable ones
// through WriteCheckedStream. Nothing when
// the content is not that format.
std::optional<TagLibFile> OpenTagLibFile(int fd, std::uint64_t size, SongFormat format,
                                         bool readOnly, bool readProperties);

// The read-only stream OpenTagLibFile reads through, with the ends of the file that TagLib reads
// of `format` kept, for our own walks to read first.
std::unique_ptr<EndsCachedStream> OpenReadStream(int fd, std::uint64_t size, SongFormat format);
// The read-only open of a file through a stream OpenReadStream made.
std::optional<TagLibFile> OpenTagLibFile(std::unique_ptr<EndsCachedStream> stream,
                                         SongFormat format, bool readProperties);

// The format's own tag (see SongFileReading), made when missing with `create`; nullptr when the
// file has none and `create` is false.
TagLib::Tag* OwnTag(TagLibFile& file, bool create);
// Every tag of the format's own the file holds (a WAV's ID3v2 chunk and its RIFF INFO list), or
// with `create` the one OwnTag makes when it holds none.
std::vector<TagLib::Tag*> OwnTags(TagLibFile& file, bool create);

// All the fields of a tag and their replacement. TagLib's own Tag::properties is not virtual and
// sees only the fields every format has; these reach the format's whole tag.
TagLib::PropertyMap TagProperties(const TagLib::Tag& tag);
void SetTagProperties(TagLib::Tag& tag, const TagLib::PropertyMap& properties);

// The key of a tag's comment: "COMMENT", or "DESCRIPTION" in Vorbis comments that hold only
// that one (as some encoders write it).
const TagLib::String& CommentKey(const TagLib::SimplePropertyMap& properties);

// The six texts and the track of `tag`, as UTF-8.
struct SongTag;
SongTag ReadTagTexts(const TagLib::Tag& tag);

// Sets TagLib up once: its messages about files it cannot read go nowhere (a wrong extension is
// reported through the program's own status line), RIFF INFO texts are read as UTF-8.
void PrepareTagLib();

}  // namespace trackfold
