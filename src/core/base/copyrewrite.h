#pragma once

#include <functional>
#include <string>

#include "base/failure.h"

namespace trackfold {

// Changes `path` by editing a copy of it: the copy is made beside the file, handed to `edit`
// (its descriptor, open for reading and writing; a failure of `edit` leaves the file as it was),
// synced and renamed over the file with the file's owner, group, permission bits and
// times. A crash, a kill or a full disk midway leaves the old file whole. A link is followed to
// the file it names. A file that must stay the same file (several hard links, someone else's, a
// directory that takes no new file: ReplaceFileWith) is edited in a scratch copy and written over
// in place only when its size stays (else it is left as it is: kNoRoomInPlace). Read-only files and
// anything but regular files are refused before anything is written. Other writers of the file
// wait meanwhile (SongWriteLock), and a file that another program changed while the copy was made
// is left as it is (kChangedMeanwhile).
Result<void> RewriteThroughCopy(const std::string& path,
                                const std::function<Result<void>(int fd)>& edit);

}  // namespace trackfold
