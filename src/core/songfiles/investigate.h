#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

struct InvestigateOutcome {
    bool ran = false;     // false when another command was running
    int files = 0;        // the rows before the input row
    int count = 0;        // rows with the bit, now the selection
    std::string message;  // what the message box showed
};

// "Investigate" > "Id3 tag presence" and "Memo presence": the selection becomes exactly the rows
// whose stored tag (memo) bit is set, and a message box says how many there are. The files are
// not looked at, so a tag written since the last refresh is not counted.
InvestigateOutcome SelectFilesWithTags(Workspace& ws, UserInterface& ui);
InvestigateOutcome SelectFilesWithMemos(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
