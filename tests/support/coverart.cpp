#include "coverart.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <random>
#include <string_view>

namespace trackfold::testing {

namespace {

// The caller hands the picture to a TagLib tag or file, which then owns and deletes it.
TagLib::FLAC::Picture* FlacPicture(const TagLib::ByteVector& data) {
    auto* picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType("image/jpeg");
    picture->setDescription("Front");
    picture->setData(data);
    return picture;
}

// Owned by the tag once addFrame has taken it.
TagLib::ID3v2::AttachedPictureFrame* ApicFrame(const TagLib::ByteVector& data) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType("image/jpeg");
    frame->setPicture(data);
    return frame;
}

// The size test must come first: for a path shorter than ext the subtraction would wrap round and
// substr would throw. Case counts, so ".MP3" does not match ".mp3".
bool EndsWith(std::string_view path, std::string_view ext) {
    return path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext;
}

}  // namespace

std::string CoverBytes(std::size_t size) {
    // The fixed seed gives the same bytes for the same size on every call.
    std::mt19937 random(7);
    // The loop leaves room for the two end bytes: for size 100 it stops at 98 and the result has
    // 100. A size below 6 still gives 6 bytes, the markers alone.
    std::string bytes = "\xFF\xD8\xFF\xE0";
    while (bytes.size() + 2 < size) bytes += static_cast<char>(random());
    return bytes + "\xFF\xD9";
}

bool AddCover(const std::string& path, const std::string& picture) {
    const TagLib::ByteVector data(picture.data(), static_cast<unsigned int>(picture.size()));
    const char* name = path.c_str();
    // An .ogg file may hold Vorbis or Opus. When it is not valid Vorbis, control falls through to
    // the Opus branch, which accepts .ogg too.
    if (EndsWith(path, ".ogg")) {
        TagLib::Vorbis::File file(name);
        if (file.isValid()) {
            file.tag()->addPicture(FlacPicture(data));
            return file.save();
        }
    }
    if (EndsWith(path, ".opus") || EndsWith(path, ".ogg")) {
        TagLib::Ogg::Opus::File file(name);
        if (!file.isValid()) return false;
        file.tag()->addPicture(FlacPicture(data));
        return file.save();
    }
    if (EndsWith(path, ".flac")) {
        TagLib::FLAC::File file(name);
        if (!file.isValid()) return false;
        file.addPicture(FlacPicture(data));
        return file.save();
    }
    if (EndsWith(path, ".m4a")) {
        TagLib::MP4::File file(name);
        if (!file.isValid()) return false;
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, data));
        // Replaces covers already in the file, where the other branches add one.
        file.tag()->setItem("covr", covers);
        return file.save();
    }
    if (EndsWith(path, ".mp3")) {
        TagLib::MPEG::File file(name);
        if (!file.isValid()) return false;
        // The true makes TagLib create the tag when the file has none; otherwise the pointer could
        // be null.
        file.ID3v2Tag(true)->addFrame(ApicFrame(data));
        return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone);
    }
    if (EndsWith(path, ".wav")) {
        TagLib::RIFF::WAV::File file(name);
        if (!file.isValid()) return false;
        file.ID3v2Tag()->addFrame(ApicFrame(data));
        return file.save();
    }
    if (EndsWith(path, ".aiff")) {
        TagLib::RIFF::AIFF::File file(name);
        if (!file.isValid()) return false;
        file.tag()->addFrame(ApicFrame(data));
        return file.save();
    }
    return false;
}

}  // namespace trackfold::testing
