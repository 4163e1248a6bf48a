/*
 * Refuses key presses that would push a line edit past its limit, by an event filter that is a
 * child of the edit it watches; the child is found again by its type, so no separate record is
 * kept.
 */
#include "dialogs/typinglimit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace trackfold {

TypingLimit::TypingLimit(QLineEdit& edit, int limit) : QObject(&edit), edit_(edit), limit_(limit) {
    edit.installEventFilter(this);
}

bool TypingLimit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &edit_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QString added;
    if (key->matches(QKeySequence::Paste))
        added = QApplication::clipboard()->text();
    else if (!key->text().isEmpty() && key->text().front().isPrint())
        added = key->text();
    if (added.isEmpty()) return false;
    const qsizetype before = edit_.text().size();
    const qsizetype after = before - edit_.selectedText().size() + added.size();
    // With limit 30 and 40 characters, typing one over a selection of 5 gives 36 and passes, being
    // shorter; without a selection 41 is refused.
    return after > limit_ && after > before;
}

void SetTypingLimit(QLineEdit& edit, int limit) {
    delete edit.findChild<TypingLimit*>(QString(), Qt::FindDirectChildrenOnly);
    if (limit > 0) new TypingLimit(edit, limit);
}

int TypingLimitOf(const QLineEdit& edit) {
    const auto* limit = edit.findChild<TypingLimit*>(QString(), Qt::FindDirectChildrenOnly);
    return limit ? limit->Limit() : 0;
}

}  // namespace trackfold
