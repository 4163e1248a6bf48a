#pragma once

// Small MP3 files built in the test: frames of silence (valid headers, zero bodies), an optional
// memo in front, optional ID3v2 tags before that and an optional ID3v1 tag behind.

#include <string>

#include "formats/id3v1.h"
#include "mpegstream_fixture.h"
#include "tempdir.h"

namespace trackfold::testing {

struct SongRecipe {
    int kbps = 128;
    int frames = 20;
    std::string memo{};  // bytes put in front of the first frame (no byte 255)
    bool tagged = false;
    std::string tagArtist{};
    std::string tagSongname = "Tagged song";
    long exactSize = -1;  // pad with zero bytes after the frames up to this many bytes
    std::string id3v2{};  // bytes put in front of everything (ID3v2 tags, see id3v2bytes.h)
    int tagTrack = 0;     // the ID3v1.1 track number of the tag
};

inline std::string SongBytes(const SongRecipe& recipe) {
    StreamWriter writer{FrameFormat{}};
    writer.Frames(recipe.kbps, recipe.frames);
    std::string bytes = recipe.id3v2 + recipe.memo + writer.Bytes();
    std::string tag;
    if (recipe.tagged) {
        auto block = RenderId3v1Tag(recipe.tagSongname, recipe.tagArtist, "Album", "Rock", "",
                                    "1999", recipe.tagTrack);
        tag.assign(block.begin(), block.end());
    }
    if (recipe.exactSize >= 0)
        bytes.resize(static_cast<std::size_t>(recipe.exactSize) - tag.size(), '\0');
    return bytes + tag;
}

inline std::string WriteSong(const std::string& path, const SongRecipe& recipe = {}) {
    WriteFileBytes(path, SongBytes(recipe));
    return path;
}

}  // namespace trackfold::testing
