/*
 * Joins the notes with line breaks in one string and shows them as one information message.
 */
#include "base/collectednotes.h"

namespace trackfold {

void CollectedNotes::Add(const std::string& line) {
    if (!text_.empty()) text_ += '\n';
    text_ += line;
}

void CollectedNotes::Report(UserInterface& ui) const {
    // The text is kept, so a second call shows it again.
    if (!text_.empty()) ui.ShowMessage(text_, MessageKind::Information);
}

}  // namespace trackfold
