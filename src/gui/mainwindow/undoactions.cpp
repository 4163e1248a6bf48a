/*
 * Adds an undo and a redo action to the top of a menu and registers them with the window, so that
 * their keys work there too. Opening the menu names the two items after the history's next steps
 * and greys out what cannot be taken; closing it enables both again. Triggering either one goes
 * through Take, which runs the database command and then the statistics tick. An event filter on
 * the application, in place for the object's lifetime, lets text boxes keep the same keys.
 */
#include "mainwindow/undoactions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "database/statistics.h"
#include "database/undocommands.h"

namespace trackfold {

namespace {

const QKeySequence kUndoKeys(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedoKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);

bool IsTextBox(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
           qobject_cast<const QPlainTextEdit*>(object);
}

}  // namespace

UndoActions::UndoActions(WindowContext ctx, QMenu* gridMenu, QObject* parent)
    : QObject(parent),
      ctx_(ctx),
      undo_(new QAction(QStringLiteral("Undo"), gridMenu)),
      redo_(new QAction(QStringLiteral("Redo"), gridMenu)) {
    undo_->setObjectName(QStringLiteral("UndoChange"));
    redo_->setObjectName(QStringLiteral("RedoChange"));
    undo_->setShortcut(kUndoKeys);
    redo_->setShortcut(kRedoKeys);
    // Both items and the separator are inserted before the action that was first, which gives the
    // order Undo, Redo, separator. In an empty menu the null pointer makes the inserts append, in
    // the same order.
    QAction* first = gridMenu->actions().isEmpty() ? nullptr : gridMenu->actions().front();
    gridMenu->insertAction(first, undo_);
    gridMenu->insertAction(first, redo_);
    gridMenu->insertSeparator(first);
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // The keys work while the menu is closed: as actions of the window.
        if (ctx_.window) ctx_.window->addAction(action);
    }
    connect(undo_, &QAction::triggered, this, [this] { Take(true); });
    connect(redo_, &QAction::triggered, this, [this] { Take(false); });
    connect(gridMenu, &QMenu::aboutToShow, this, &UndoActions::Refresh);
    connect(gridMenu, &QMenu::aboutToHide, this, &UndoActions::EnableKeys);
    qApp->installEventFilter(this);
}

UndoActions::~UndoActions() {
    qApp->removeEventFilter(this);
}

void UndoActions::Refresh() {
    const UndoHistory& history = ctx_.ws.undo;
    auto name = [](const char* verb, const std::string& step) {
        return step.empty()
                   ? QString::fromLatin1(verb)
                   : QString::fromLatin1(verb) + QLatin1Char(' ') + QString::fromStdString(step);
    };
    undo_->setText(name("Undo", history.UndoDescription()));
    redo_->setText(name("Redo", history.RedoDescription()));
    undo_->setEnabled(history.CanUndo());
    redo_->setEnabled(history.CanRedo());
}

void UndoActions::EnableKeys() {
    // A disabled action answers no key; with the menu closed the keys always act, and say on the
    // status line when there is nothing to take.
    undo_->setEnabled(true);
    redo_->setEnabled(true);
}

void UndoActions::Take(bool back) {
    Workspace& ws = ctx_.ws;
    if (back)
        UndoLastChange(ws, ctx_.ui);
    else
        RedoLastChange(ws, ctx_.ui);
    StatisticsTick(ws, ctx_.ui);
}

bool UndoActions::eventFilter(QObject* watched, QEvent* event) {
    // Qt offers a key to the focused widget as a ShortcutOverride before it looks for a matching
    // shortcut. Accepting it sends the key on as an ordinary press instead of triggering the
    // window's action.
    if (event->type() != QEvent::ShortcutOverride || !IsTextBox(watched)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    if (pressed != kUndoKeys && pressed != kRedoKeys) return false;
    // The box takes the key as its own undo or redo.
    event->accept();
    return true;
}

void ShowHowToUndo(const Workspace& ws, UserInterface& ui, std::int64_t appliedBefore,
                   const std::string& done) {
    // The hint needs exactly one new step. With 4 steps before, a count of 5 shows it; 4 means
    // nothing was recorded, and at 6 a single Ctrl+Z would take back just part of the work.
    if (ws.undo.AppliedCount() == appliedBefore + 1)
        ui.ShowStatus(done + " \xe2\x80\x94 Ctrl+Z undoes it");
}

}  // namespace trackfold
