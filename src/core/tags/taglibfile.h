#pragma once

#include <taglib/tfile.h>
#include <taglib/tfilestream.h>
#include <taglib/tag.h>

#include <memory>
#include <optional>
#include <string>

#include "tags/songfile.h"

namespace trackfold {

// TagLib's view of one song file of a format beside MPEG and ADTS, on a descriptor the caller
// opened and checked (a regular file).
struct TagLibFile {
    std::unique_ptr<TagLib::FileStream> stream;
    std::unique_ptr<TagLib::File> file;
    // The format the content was read as: an ".ogg" may hold Opus.
    SongFormat format = SongFormat::OggVorbis;
};

// Opens `fd` (a copy of it is taken: the caller keeps its own) as `format`, reading the audio
// properties accurately when asked. Nothing when the content is not that format.
std::optional<TagLibFile> OpenTagLibFile(int fd, SongFormat format, bool readOnly,
                                         bool readProperties);

// The format's own tag (see SongFileReading), made when missing with `create`; nullptr when the
// file has none and `create` is false.
TagLib::Tag* OwnTag(TagLibFile& file, bool create);

// The six texts and the track of `tag`, as UTF-8.
struct SongTag;
SongTag ReadTagTexts(const TagLib::Tag& tag);

// Sets TagLib up once: its messages about files it cannot read go nowhere (a wrong extension is
// reported through the program's own status line), RIFF INFO texts are read as UTF-8.
void PrepareTagLib();

}  // namespace trackfold
