#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"
#include "songfiles/tagcommands.h"

namespace trackfold {

// What "Save tags (Selected)" did beside the row command's counts.
struct SaveTagsOutcome {
    RowFileOutcome rows;
    int written = 0;
    int skipped = 0;  // missing, read-only, not a tagged song file, or failed (the user was told)
};

// "Save Id3 (Selected)" (and F4): writes each row's Songname, Artist, Album, Music style, Comment
// and Year into its file's own tag, as `tag write` does: an MPEG file's ID3v1 tag with its ID3v2
// and APEv2 tags in step (WriteFileTags), any other song file's own tag (WriteSongTag), keeping
// the track and every other field. Each file passed over goes to the status line with its reason
// ("Skipped FILE: REASON"), and the command ends with "written N, skipped M" there. `hooks` may
// keep a file's tag as it is and hears of each file written.
SaveTagsOutcome WriteTagsOfSelectedRows(Workspace& ws, UserInterface& ui,
                                        const TagWriteHooks& hooks = {});

}  // namespace trackfold
