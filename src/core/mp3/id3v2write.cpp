/*
 * Edits or strips the ID3v2 tags at the start of a file and reports the outcome as a
 * TagWriteResult. Updating and removing both pass through OpenForWriting, which can end the job
 * early, and then measure the tags with TagChainSize. An update reads the first tag twice, as
 * plain fields to compare with and as a TagLib tag to edit, so frames it does not handle stay in
 * TagLib's hands. Removal works on the whole run of tags.
 */
#include "mp3/id3v2write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/textencoding.h"
#include "mp3/filehead.h"
#include "mp3/id3v2.h"
#include "mp3/id3v2tags.h"
#include "mp3/taglibmemoryfile.h"

namespace trackfold {

namespace {

TagWriteResult Result(TagWriteStatus status, std::string message = {}) {
    return {status, std::move(message)};
}

// Must run before another call can change errno. In a return statement the message is built before
// local descriptors are closed, so their closing cannot alter it.
TagWriteResult SystemFailure() {
    return Result(TagWriteStatus::Failed, std::strerror(errno));
}

// TagLib takes a std::string as Latin-1 unless told otherwise, hence the explicit UTF8.
TagLib::String Text(const std::string& cell) {
    return TagLib::String(DisplayUtf8(cell), TagLib::String::UTF8);
}

// Succeeds only with all `n` bytes: short reads continue where they stopped, and the end of the
// file counts as failure. With `n` 0 it leaves `into` empty and succeeds, which an update of an
// untagged file relies on.
bool ReadAt(int fd, std::string& into, std::size_t n, std::uint64_t offset) {
    into.resize(n);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd, into.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Removing first means several frames with the same id end up as one, and an empty cell leaves
// none. The tag owns the added frame. Latin1 is just the starting encoding; TagLib renders text
// that does not fit it as Unicode.
void SetTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const std::string& cell) {
    tag.removeFrames(id);
    if (cell.empty()) return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::Latin1);
    frame->setText(Text(cell));
    tag.addFrame(frame);
}

// The comment read is the one without a description (else the first); that one is replaced.
void SetComment(TagLib::ID3v2::Tag& tag, const std::string& cell) {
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
        // This also deletes the frame, so `target` must not be used afterwards.
        if (target) tag.removeFrame(target);
        return;
    }
    if (!target) {
        target = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
        target->setLanguage("eng");
        tag.addFrame(target);
    }
    target->setText(Text(cell));
}

// Only the fields whose text differs from what the tag reads as are touched, so "1999-05-01"
// and "(17)" stay as they are when the row still says "1999" and "Rock".
void Apply(TagLib::ID3v2::Tag& tag, const TagFields& now, const TagFields& texts,
           std::optional<int> track) {
    const struct {
        const char* id;
        std::string TagFields::*field;
    } frames[] = {{"TIT2", &TagFields::Songname},
                  {"TPE1", &TagFields::Artist},
                  {"TALB", &TagFields::Album},
                  {"TDRC", &TagFields::Year},
                  {"TCON", &TagFields::Genre}};
    // With "1999-05-01" in the tag, `now` holds "1999"; a row saying "2000" differs, so the whole
    // frame is replaced by "2000".
    for (const auto& f : frames) {
        const std::string cell = DisplayUtf8(texts.*f.field);
        if (now.*f.field != cell) SetTextFrame(tag, f.id, cell);
    }
    const std::string comment = DisplayUtf8(texts.Comment);
    if (now.Comment != comment) SetComment(tag, comment);
    // No `track` leaves TRCK alone, 7 writes "7", and 0 or less removes the frame.
    if (track) SetTextFrame(tag, "TRCK", *track > 0 ? std::to_string(*track) : std::string());
}

// The size of the ID3v2 tags at the start of the file (0 when none), at most 8 of them.
std::optional<std::uint64_t> TagChainSize(int fd, std::uint64_t size, std::uint64_t* first) {
    // Each tag's length gives the place of the next header: a body of 2038 bytes makes a tag of
    // 2048, so the next is looked for at 2048. The sum rests on declared sizes and can exceed
    // `size`. `first` is written only when a tag is found, so callers set it to 0 beforehand.
    std::uint64_t end = 0;
    std::string header;
    for (int n = 0; n < kMaxId3v2TagsInARow && end + kId3v2HeaderSize <= size; ++n) {
        if (!ReadAt(fd, header, kId3v2HeaderSize, end)) return std::nullopt;
        const auto tag = Id3v2TagSize(Bytes(header));
        if (!tag) break;
        end += *tag;
        if (n == 0 && first) *first = *tag;
    }
    return end;
}

struct OpenSong {
    FileDescriptor fd;
    std::uint64_t size = 0;
};

// Returns nothing when `song` is ready, otherwise the result to hand back. O_NONBLOCK keeps the
// open from hanging on a FIFO, which the regular-file check then turns away.
std::optional<TagWriteResult> OpenForWriting(const std::string& path, OpenSong& song) {
    song.fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!song.fd.valid() || ::fstat(song.fd.get(), &st) != 0) return SystemFailure();
    if (!S_ISREG(st.st_mode)) return Result(TagWriteStatus::Failed, "not a regular file");
    if (IsReadOnly(st, song.fd.get())) return Result(TagWriteStatus::ReadOnly);
    song.size = static_cast<std::uint64_t>(st.st_size);
    return std::nullopt;
}

}  // namespace

TagWriteResult UpdateId3v2Tag(const std::string& path, const TagFields& texts,
                              std::optional<int> track, bool addWhenMissing) {
    OpenSong song;
    if (auto refused = OpenForWriting(path, song)) return *refused;
    std::uint64_t oldSize = 0;
    if (!TagChainSize(song.fd.get(), song.size, &oldSize)) return SystemFailure();
    if (oldSize == 0 && !addWhenMissing) return Result(TagWriteStatus::NoTag);
    // Checked before the read, which would otherwise allocate the full declared size and then fail
    // at the end of the file.
    if (oldSize > song.size)
        return Result(TagWriteStatus::Failed, "the ID3v2 tag runs past the end of the file");

    std::string old;
    if (!ReadAt(song.fd.get(), old, static_cast<std::size_t>(oldSize), 0)) return SystemFailure();
    // Holds what the first tag alone says. A cell whose text came from a later tag therefore
    // differs from it and is written into the first.
    const TagFields now = ParseId3v2Tags(Bytes(old)).fields;
    TagLib::ByteVectorStream stream(
        TagLib::ByteVector(old.data(), static_cast<unsigned>(old.size())));
    TagLibMemoryFile file(&stream);
    TagLib::ID3v2::Tag tag(&file, 0);
    Apply(tag, oldSize ? now : TagFields{}, texts, track);
    // Only a tag that is already 2.4 stays so; new tags and other versions are written as 2.3,
    // where TagLib turns TDRC back into TYER.
    const bool v4 = oldSize != 0 && tag.header()->majorVersion() == 4;
    const TagLib::ByteVector rendered = tag.render(v4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
    const std::string_view head(rendered.data(), rendered.size());

    if (head.size() == oldSize) {
        // Same size (TagLib pads into the old room): only the tag's own bytes change.
        FileDescriptor out(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        // `song.fd` is open for reading only, so writing needs its own descriptor. Written is
        // reported only once fsync has succeeded.
        if (!out.valid() ||
            ::pwrite(out.get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
            ::fsync(out.get()) != 0)
            return SystemFailure();
        return Result(TagWriteStatus::Written);
    }
    // `oldSize` covers just the first tag, or is 0 for a new one, so any later tags lie outside
    // the replaced range.
    std::string why = ReplaceFileHead(path, head, oldSize);
    if (!why.empty()) return Result(TagWriteStatus::Failed, std::move(why));
    return Result(TagWriteStatus::Written);
}

TagWriteResult RemoveId3v2Tags(const std::string& path) {
    OpenSong song;
    if (auto refused = OpenForWriting(path, song)) return *refused;
    const auto chain = TagChainSize(song.fd.get(), song.size, nullptr);
    if (!chain) return SystemFailure();
    if (*chain == 0) return Result(TagWriteStatus::NoTag);
    // The last tag may claim more than the file holds: with a chain of 2000 in a file of 1000
    // bytes, the cut is 1000.
    std::string why = ReplaceFileHead(path, {}, std::min(*chain, song.size));
    if (!why.empty()) return Result(TagWriteStatus::Failed, std::move(why));
    return Result(TagWriteStatus::Written);
}

}  // namespace trackfold
