#include "formats/id3v2write.h"

#include <taglib/tstring.h>

#include <algorithm>
#include <vector>

#include "base/textencoding.h"
#include "formats/id3v2.h"
#include "formats/id3v2frames.h"
#include "formats/id3v2tags.h"

namespace trackfold {

namespace {

// Frame text encodings by their byte in the frame.
constexpr char kLatin1 = 0, kUtf16 = 1, kUtf8 = 3;

TagLib::String::Type TypeOf(char encoding) {
    switch (encoding) {
        case 1:
            return TagLib::String::UTF16;
        case 2:
            return TagLib::String::UTF16BE;
        case 3:
            return TagLib::String::UTF8;
        default:
            return TagLib::String::Latin1;
    }
}

// 2.4 takes UTF-8; 2.2 and 2.3 Latin-1 where it holds every text, else UTF-16.
char EncodingFor(int version, std::initializer_list<const TagLib::String*> texts) {
    if (version == 4) return kUtf8;
    for (const TagLib::String* text : texts)
        if (!text->isLatin1()) return kUtf16;
    return kLatin1;
}

std::string Encoded(const TagLib::String& text, char encoding) {
    const TagLib::ByteVector bytes = text.data(TypeOf(encoding));
    return {bytes.data(), bytes.size()};
}

std::string Terminator(char encoding) {
    return std::string(encoding == 1 || encoding == 2 ? 2 : 1, '\0');
}

// Where the string that starts at `from` ends in frame data of `encoding`.
std::size_t StringEnd(std::string_view data, std::size_t from, char encoding) {
    if (encoding != 1 && encoding != 2) return data.find('\0', from);
    for (std::size_t i = from; i + 1 < data.size(); i += 2)
        if (data[i] == 0 && data[i + 1] == 0) return i;
    return std::string_view::npos;
}

TagLib::String Decoded(std::string_view bytes, char encoding) {
    return TagLib::String(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())),
                          TypeOf(encoding));
}

// One frame of the tag being made: as stored (header and data) or new.
struct Frame {
    std::string id;
    std::string bytes;
    std::size_t headerSize = 0;
    bool removed = false;

    std::string_view data() const { return std::string_view(bytes).substr(headerSize); }
};

Frame NewFrame(int version, const std::string& id, const std::string& data) {
    std::string bytes = id;
    if (version == 2) {
        bytes += Id3v2SizeBytes(data.size(), 3, false);
    } else {
        bytes += Id3v2SizeBytes(data.size(), 4, version == 4);
        bytes += std::string(2, '\0');
    }
    const std::size_t headerSize = bytes.size();
    return {id, bytes + data, headerSize, false};
}

// The first string of a text frame, as UTF-8.
std::string FrameText(const Frame& frame) {
    const std::string_view data = frame.data();
    if (data.empty()) return {};
    const std::string_view text = data.substr(1);
    return Decoded(text.substr(0, StringEnd(text, 0, data[0])), data[0]).to8Bit(true);
}

// Sets the frame `id` of a field: the new one takes the place of the first frame `id` or `alsoId`
// (the field's other spelling), and the others of them go; an empty text only removes them.
void SetTextFrame(std::vector<Frame>& frames, int version, std::string_view id,
                  std::string_view alsoId, const std::string& utf8) {
    Frame* first = nullptr;
    for (Frame& frame : frames) {
        if (frame.removed || (frame.id != id && frame.id != alsoId)) continue;
        frame.removed = true;
        if (!first) first = &frame;
    }
    if (utf8.empty()) return;
    const TagLib::String text(utf8, TagLib::String::UTF8);
    const char encoding = EncodingFor(version, {&text});
    Frame made =
        NewFrame(version, std::string(id), std::string(1, encoding) + Encoded(text, encoding));
    if (first)
        *first = std::move(made);
    else
        frames.push_back(std::move(made));
}

struct Comment {
    Frame* frame = nullptr;
    std::string language = "eng";
    TagLib::String description;
};

// The comment read is the one without a description (else the first); that one is replaced,
// keeping its language and description.
Comment CommentToReplace(std::vector<Frame>& frames, const std::string& id) {
    Comment found;
    for (Frame& frame : frames) {
        if (frame.removed || frame.id != id) continue;
        const std::string_view data = frame.data();
        if (data.size() < 4) continue;
        const std::size_t end = StringEnd(data, 4, data[0]);
        if (end == std::string_view::npos) continue;
        const TagLib::String description = Decoded(data.substr(4, end - 4), data[0]);
        if (found.frame && !description.isEmpty()) continue;
        found = {&frame, std::string(data.substr(1, 3)), description};
        if (description.isEmpty()) break;
    }
    return found;
}

void SetCommentFrame(std::vector<Frame>& frames, int version, const std::string& utf8) {
    const std::string id = version == 2 ? "COM" : "COMM";
    const Comment target = CommentToReplace(frames, id);
    if (utf8.empty()) {
        if (target.frame) target.frame->removed = true;
        return;
    }
    const TagLib::String text(utf8, TagLib::String::UTF8);
    const char encoding = EncodingFor(version, {&text, &target.description});
    Frame made = NewFrame(version, id,
                          std::string(1, encoding) + target.language +
                              Encoded(target.description, encoding) + Terminator(encoding) +
                              Encoded(text, encoding));
    if (target.frame)
        *target.frame = std::move(made);
    else
        frames.push_back(std::move(made));
}

// The "/12" of a track "3/12", which a new track number keeps.
std::string TrackTotal(const std::vector<Frame>& frames, std::string_view id) {
    for (const Frame& frame : frames) {
        if (frame.removed || frame.id != id) continue;
        const std::string text = FrameText(frame);
        const auto slash = text.find('/');
        return slash == std::string::npos ? std::string() : text.substr(slash);
    }
    return {};
}

struct TextField {
    std::string TagFields::*field;
    std::string_view v2, v3, v4;  // the frame each version has for it
};

constexpr TextField kTextFields[] = {
    {&TagFields::Songname, "TT2", "TIT2", "TIT2"}, {&TagFields::Artist, "TP1", "TPE1", "TPE1"},
    {&TagFields::Album, "TAL", "TALB", "TALB"},    {&TagFields::Year, "TYE", "TYER", "TDRC"},
    {&TagFields::Genre, "TCO", "TCON", "TCON"},
};

// Only the fields whose text differs from what the tag reads as are touched, so "1999-05-01"
// and "(17)" stay as they are when the row still says "1999" and "Rock". A year in a 2.3 tag
// is TYER and in a 2.4 tag TDRC; the other spelling, which some taggers use, gives way to it.
void Apply(std::vector<Frame>& frames, int version, const TagFields& now, const TagFields& texts,
           std::optional<int> track) {
    for (const TextField& f : kTextFields) {
        const std::string cell = DisplayUtf8(texts.*f.field);
        if (now.*f.field == cell) continue;
        const std::string_view id = version == 2 ? f.v2 : version == 3 ? f.v3 : f.v4;
        const std::string_view other = version == 2 ? f.v2 : version == 3 ? f.v4 : f.v3;
        SetTextFrame(frames, version, id, other, cell);
    }
    const std::string comment = DisplayUtf8(texts.Comment);
    if (now.Comment != comment) SetCommentFrame(frames, version, comment);
    if (!track) return;
    const std::string_view trackId = version == 2 ? "TRK" : "TRCK";
    SetTextFrame(frames, version, trackId, trackId,
                 *track > 0 ? std::to_string(*track) + TrackTotal(frames, trackId) : std::string());
}

// What a tag that grows past its old room gets to grow into next time.
constexpr std::size_t kNewPadding = 1024;

}  // namespace

std::optional<std::string> RenderId3v2Tag(std::span<const unsigned char> oldTag,
                                          const TagFields& texts, std::optional<int> track,
                                          int newTagVersion) {
    int version = newTagVersion;
    char flags = 0;
    std::vector<Frame> frames;
    TagFields now;
    if (!oldTag.empty()) {
        const std::string plain = WithoutUnsynchronisation(oldTag);
        const auto bytes = ByteSpan(plain);
        const Id3v2FrameWalk walk = WalkId3v2Frames(bytes);
        if (!walk.whole) return std::nullopt;
        version = walk.version;
        // 2.4 keeps unsynchronisation in each frame's own flags, which stay as they were.
        if (version == 4) flags = static_cast<char>(walk.flags & 0x80);
        for (const Id3v2FrameSpan& f : walk.frames) {
            const auto header = bytes.subspan(static_cast<std::size_t>(f.offset), f.headerSize);
            const auto data = bytes.subspan(static_cast<std::size_t>(f.offset) + f.headerSize,
                                            static_cast<std::size_t>(f.dataSize));
            frames.push_back(
                {f.id,
                 Id3v2FrameHeader(header, walk, f) +
                     std::string(reinterpret_cast<const char*>(data.data()), data.size()),
                 f.headerSize, false});
        }
        now = ParseId3v2Tags(bytes).fields;
    }
    Apply(frames, version, now, texts, track);

    std::string body;
    for (const Frame& frame : frames)
        if (!frame.removed) body += frame.bytes;
    if (oldTag.empty() && body.empty()) return std::string();
    // A tag that still fits its old room fills it, so that the audio stays where it was.
    const std::size_t used = kId3v2HeaderSize + body.size();
    body.resize(
        used <= oldTag.size() ? oldTag.size() - kId3v2HeaderSize : body.size() + kNewPadding, '\0');
    if (body.size() >= (std::size_t{1} << 28)) return std::nullopt;
    return std::string("ID3") + static_cast<char>(version) + '\0' + flags +
           Id3v2SizeBytes(body.size(), 4, true) + body;
}

}  // namespace trackfold
