#include "formats/id3v2write.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include "base/textencoding.h"
#include "formats/id3v2tags.h"
#include "formats/taglibmemoryfile.h"

namespace trackfold {

namespace {

TagLib::String Text(const std::string& cell) {
    return TagLib::String(DisplayUtf8(cell), TagLib::String::UTF8);
}

void SetTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const std::string& cell,
                  TagLib::String::Type encoding) {
    tag.removeFrames(id);
    if (cell.empty()) return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, encoding);
    frame->setText(Text(cell));
    tag.addFrame(frame);
}

// The comment read is the one without a description (else the first); that one is replaced.
void SetComment(TagLib::ID3v2::Tag& tag, const std::string& cell, TagLib::String::Type encoding) {
    TagLib::ID3v2::CommentsFrame* target = nullptr;
    for (auto* frame : tag.frameList("COMM")) {
        auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
        if (comment && comment->description().isEmpty()) {
            target = comment;
            break;
        }
    }
    if (!target && !tag.frameList("COMM").isEmpty())
        target = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(tag.frameList("COMM").front());
    if (cell.empty()) {
        if (target) tag.removeFrame(target);
        return;
    }
    if (!target) {
        target = new TagLib::ID3v2::CommentsFrame(encoding);
        target->setLanguage("eng");
        tag.addFrame(target);
    }
    target->setText(Text(cell));
}

// Only the fields whose text differs from what the tag reads as are touched, so "1999-05-01"
// and "(17)" stay as they are when the row still says "1999" and "Rock".
void Apply(TagLib::ID3v2::Tag& tag, const TagFields& now, const TagFields& texts,
           std::optional<int> track, TagLib::String::Type encoding) {
    const struct {
        const char* id;
        std::string TagFields::*field;
    } frames[] = {{"TIT2", &TagFields::Songname},
                  {"TPE1", &TagFields::Artist},
                  {"TALB", &TagFields::Album},
                  {"TDRC", &TagFields::Year},
                  {"TCON", &TagFields::Genre}};
    for (const auto& f : frames) {
        const std::string cell = DisplayUtf8(texts.*f.field);
        if (now.*f.field != cell) SetTextFrame(tag, f.id, cell, encoding);
    }
    const std::string comment = DisplayUtf8(texts.Comment);
    if (now.Comment != comment) SetComment(tag, comment, encoding);
    if (track)
        SetTextFrame(tag, "TRCK", *track > 0 ? std::to_string(*track) : std::string(), encoding);
}

}  // namespace

std::string RenderId3v2Tag(std::span<const unsigned char> tag, const TagFields& texts,
                           std::optional<int> track, int newVersion) {
    const TagFields now = tag.empty() ? TagFields{} : ParseId3v2Tags(tag).fields;
    TagLib::ByteVectorStream stream(TagLib::ByteVector(reinterpret_cast<const char*>(tag.data()),
                                                       static_cast<unsigned>(tag.size())));
    TagLibMemoryFile file(&stream);
    TagLib::ID3v2::Tag parsed(&file, 0);
    const int version = tag.empty() ? newVersion : parsed.header()->majorVersion();
    // A new 2.4 tag says its texts in UTF-8; in 2.3, which has no UTF-8, TagLib takes UTF-16 for
    // texts Latin-1 cannot hold.
    Apply(parsed, now, texts, track, version == 4 ? TagLib::String::UTF8 : TagLib::String::Latin1);
    const TagLib::ByteVector rendered =
        parsed.render(version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
    return std::string(rendered.data(), rendered.size());
}

}  // namespace trackfold
