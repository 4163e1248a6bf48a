#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "songfiles/memofile.h"
#include "songfiles/songfilestep.h"

namespace trackfold {

// WriteMemo and RemoveMemo, keeping in `changes` the memo block each replaced, so that the
// command's step of the history can put it back.
MemoResult WriteMemoKeepingOld(Workspace& ws, UserInterface& ui, const std::string& path,
                               SongFileChanges& changes);
MemoResult RemoveMemoKeepingOld(Workspace& ws, UserInterface& ui, const std::string& path,
                                SongFileChanges& changes);

}  // namespace trackfold
