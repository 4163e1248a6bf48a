/*
 * Reads, saves and removes the tag behind the tag editor, choosing the route by file name. Names
 * of song files other than MPEG go through the SongTag functions; any other name, even one that is
 * no song file, takes the MPEG route. Opening the editor fills ws.tagFields first and then shows
 * it.
 */
#include "songfiles/tageditcommand.h"

#include <cstdlib>

#include "base/songwritelock.h"
#include "database/commandguard.h"
#include "formats/id3v1.h"
#include "formats/id3v2write.h"
#include "formats/songtagwrite.h"
#include "formats/tagview.h"
#include "formats/tagwrite.h"
#include "songfiles/filelistcommands.h"

namespace trackfold {

namespace {

bool IsOtherFormat(const std::string& path) {
    return IsSongFile(path) && !IsMpegFileName(path);
}

}  // namespace

std::string ReadEditedTag(const std::string& path, bool preferId3v2, TagFields& fields) {
    if (!IsOtherFormat(path))
        return ReadFileTags(path, preferId3v2, fields) ? "Id3 read success!" : "No id3 tag!";
    const auto tag = ReadSongTag(path);
    if (tag) {
        fields = tag->fields;
        // atoi stops at the first character that is no digit: "3/12" gives 3, and an empty text
        // gives 0.
        fields.Track = std::atoi(tag->track.c_str());
    }
    return tag ? "Tag read success!" : "No tag!";
}

TagWriteResult SaveEditedTag(const std::string& path, const TagFields& texts,
                             std::optional<int> track, const Settings& settings,
                             const std::optional<GivenTexts>& given) {
    // Held from before the tag is read until the write is done, so the read and the write below
    // form one step under the lock.
    const SongWriteLock lock(path);
    if (!IsOtherFormat(path)) return WriteFileTags(path, texts, track, settings, given);
    // Starting from the file's present tag keeps its track number when `track` is not given.
    SongTag tag = ReadSongTag(path).value_or(SongTag{});
    tag.fields = texts;
    // A given 0 empties the track text; 7 becomes "7".
    if (track) tag.track = *track ? std::to_string(*track) : "";
    if (const Result<void> written = WriteSongTag(path, tag); !written) return written.failure();
    return TagWrite{};
}

std::string RemoveEditedTag(const std::string& path, std::vector<SplicePiece>* undo) {
    if (!IsOtherFormat(path)) {
        // A file that keeps its tag (read-only, or the write failed) is told as before.
        TagWriteResult removed = RemoveFileTags(path, TagKinds::Id3v1);
        // Filled only after a successful removal; otherwise the caller's vector stays as it was.
        if (removed && undo) *undo = std::move(*removed).undo;
        return "Id3 tag removed!";
    }
    const Result<void> removed = RemoveSongTag(path);
    return removed ? "Tag removed!" : "Tag remove error: " + removed.failure().text;
}

void EditTagsOfCurrentListFile(Workspace& ws, UserInterface& ui, const FileListSelection& list) {
    const std::string current = CurrentListFile(list);
    if (!IsOtherFormat(current)) {
        EditMpegTagsOfCurrentListFile(ws, ui, list);
        return;
    }
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    // ReadEditedTag leaves the fields alone when there is no tag, so without this the previous
    // file's texts would show.
    ws.tagFields = TagFields{};
    if (list.SelectedCount() > 0)
        ui.ShowStatus(ReadEditedTag(current, ws.settings.addPrefersId3v2, ws.tagFields));
    ui.ShowId3Editor(current);
}

}  // namespace trackfold
