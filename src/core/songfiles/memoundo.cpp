/*
 * Wraps a memo write or removal so that the replaced block joins the caller's changes as one
 * splice piece, which takes its bytes from a reading before the write and its place from a reading
 * after it.
 */
#include "songfiles/memoundo.h"

#include <utility>

namespace trackfold {

namespace {

template <typename Write>
MemoResult KeepingOld(UserInterface& ui, const std::string& path, SongFileChanges& changes,
                      Write write) {
    std::optional<MemoBlockInFile> before = ReadMemoBlock(ui, path);
    MemoResult result = write();
    // With no block read beforehand, or one above kLargestKeptStretch, the memo operation still
    // counts but adds nothing to put back.
    if (!result || *result != MemoStatus::Done || !before ||
        before->bytes.size() > kLargestKeptStretch)
        return result;
    // The length is the new block's: those bytes give way to the old ones.
    if (const auto after = ReadMemoBlock(ui, path))
        changes.Add({.path = path,
                     .back = {{after->start, after->bytes.size(), std::move(before->bytes)}},
                     .after = FileStateOf(path)});
    return result;
}

}  // namespace

MemoResult WriteMemoKeepingOld(Workspace& ws, UserInterface& ui, const std::string& path,
                               SongFileChanges& changes) {
    return KeepingOld(ui, path, changes, [&] { return WriteMemo(ws, ui, path); });
}

MemoResult RemoveMemoKeepingOld(Workspace& ws, UserInterface& ui, const std::string& path,
                                SongFileChanges& changes) {
    return KeepingOld(ui, path, changes, [&] { return RemoveMemo(ws, ui, path); });
}

}  // namespace trackfold
