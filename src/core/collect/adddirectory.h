#pragma once

#include <string>
#include <vector>

#include "base/userinterface.h"
#include "collect/addfile.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold {

// Calls AddFile for every file below `dir` (resolved against the current directory), depth
// first: a subdirectory is finished before the next entry. Every kind of entry is listed, hidden
// ones too; symbolic links are followed. The names of each directory are taken in bytewise order,
// so a walk's rows come in the same order on every file system. A directory reached a second time
// (the same device and inode, through links) is not walked again, and a directory that cannot be
// read is passed over and told to options.skipped. Pending events run after each entry; other
// commands stay shut out meanwhile. Returns the number of rows AddFile inserted.
int AddDirectoryTree(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& dir,
                     const AddOptions& options = {});

// The file list's "Add to database": adds the selected `names` of the file list showing
// `directory`. Every earlier selection is cleared first, so afterwards exactly the rows just
// added are selected; the bottom status line counts them as they come.
void AddSelectedListFiles(Workspace& ws, UserInterface& ui, Decoder& decoder,
                          const std::string& directory, const std::vector<std::string>& names);

// The directory list's "Add dir": adds the tree below `directory`; the earlier selection stays.
void AddDirectory(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& directory);

// The directory list's "Add drive" for the mounted volume whose root is `volumeRoot`: proposes
// the volume's label in the drive-name prompt and, unless it is cancelled, adds the volume.
void AddDriveAskingItsName(Workspace& ws, UserInterface& ui, Decoder& decoder,
                           const std::string& volumeRoot);

// Adds every file of the volume below `volumeRoot` without entering the other file systems
// mounted inside it; the rows of this walk, and only they, get `driveName` as their Drive.
void AddDrive(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& volumeRoot,
              const std::string& driveName);

}  // namespace trackfold
