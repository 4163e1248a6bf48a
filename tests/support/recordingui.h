/*
 * Stands in for the real user interface, so that a test can run a command without a window and
 * then look at what it tried to show. Calls that show something append to a list or bump a
 * counter, and questions are noted first and then answered from a queue the test filled
 * beforehand. All answers go through Pop, which uses up one entry per call and falls back to a
 * fixed answer when the queue has run dry. The fields are public, so tests write the queues and
 * read the records directly.
 */
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/userinterface.h"

namespace trackfold::testing {

// A UserInterface that records what commands show and answers questions from scripted queues.
class RecordingUi : public UserInterface {
  public:
    struct Message {
        std::string text;
        MessageKind kind;
    };
    struct Question {
        std::string text;
        std::optional<Placement> where;
    };

    // Each list keeps call order, but calls of different kinds are not ordered against one
    // another.
    std::vector<std::string> statuses;
    std::vector<std::pair<int, std::string>> statusLines;
    std::vector<std::string> splashProgress;
    std::vector<Message> messages;
    std::vector<Question> questions;
    // Open and save requests share this list, in the order they were made.
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::vector<std::string>> fieldTexts;
    std::vector<std::pair<StatisticLabel, std::string>> statistics;
    int beeps = 0;
    int repaints = 0;
    int pendingEventRuns = 0;
    // Depths rather than totals: begin adds one and end takes one away, so a command that pairs
    // its calls leaves zero, and an end without its begin shows as a negative number.
    // paintSuspension works the same way.
    int busyDepth = 0;
    int paintSuspension = 0;
    // Empty until the command first sets it, which tells "never touched" from "hidden"; later
    // calls overwrite it.
    std::optional<bool> searchBoxVisible;
    std::optional<bool> genreButtonVisible;
    // Where each value prompt was placed.
    std::vector<std::optional<Placement>> valuePrompts;
    // Answer of MainWindowPosition.
    std::optional<Placement> mainWindow;
    int cursorMoves = 0;
    int cellEditorCloses = 0;
    std::vector<std::pair<int, bool>> rememberToggleChanges;

    // The three-way questions asked, with their answers' captions.
    struct ThreeWayQuestion {
        std::string text;
        std::array<std::string, 3> answers;
    };
    std::vector<ThreeWayQuestion> threeWayQuestions;

    // Scripted answers; an empty queue answers No / cancel (the third of three).
    std::deque<bool> yesNoAnswers;
    // Each entry is the index of the chosen answer, 0 to 2.
    std::deque<int> threeWayAnswers;
    // A queued nullopt cancels one prompt and lets the next entry answer the one after it.
    std::deque<std::optional<std::string>> valueAnswers;
    // Used by both the open and the save dialog, so entries must be queued in the order the
    // dialogs appear.
    std::deque<std::optional<std::string>> fileAnswers;

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void SetStatusLine(int line, const std::string& text) override {
        statusLines.emplace_back(line, text);
    }
    void SetSplashProgress(const std::string& text) override { splashProgress.push_back(text); }
    void ShowMessage(const std::string& text, MessageKind kind) override {
        messages.push_back({text, kind});
    }
    bool AskYesNo(const std::string& text, std::optional<Placement> where) override {
        questions.push_back({text, where});
        return Pop(yesNoAnswers, false);
    }
    // The placement is not recorded for three-way questions, unlike for yes/no ones.
    int AskThreeWay(const std::string& text, const std::array<std::string, 3>& answers,
                    std::optional<Placement>) override {
        threeWayQuestions.push_back({text, answers});
        return Pop(threeWayAnswers, 2);
    }
    std::optional<std::string> AskValue(std::optional<Placement> where) override {
        valuePrompts.push_back(where);
        return Pop(valueAnswers, std::optional<std::string>{});
    }
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& r) override {
        dialogs.push_back(r);
        return Pop(fileAnswers, std::optional<std::string>{});
    }
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest& r) override {
        dialogs.push_back(r);
        return Pop(fileAnswers, std::optional<std::string>{});
    }
    void Beep() override { ++beeps; }
    void ShowFieldTexts(const std::vector<std::string>& texts) override {
        fieldTexts.push_back(texts);
    }
    void RepaintGrid() override { ++repaints; }
    void SetSearchBoxVisible(bool v) override { searchBoxVisible = v; }
    void SetGenreButtonVisible(bool v) override { genreButtonVisible = v; }
    void ShowStatistic(StatisticLabel label, const std::string& text) override {
        statistics.emplace_back(label, text);
    }
    void ProcessPendingEvents() override { ++pendingEventRuns; }
    std::optional<Placement> MainWindowPosition() override { return mainWindow; }
    void CursorMoved() override { ++cursorMoves; }
    void CloseCellEditor() override { ++cellEditorCloses; }
    void RememberToggleChanged(int column, bool on) override {
        rememberToggleChanges.emplace_back(column, on);
    }
    void BeginBusyCursor() override { ++busyDepth; }
    void EndBusyCursor() override { --busyDepth; }
    void SuspendGridPainting() override { ++paintSuspension; }
    void ResumeGridPainting() override { --paintSuspension; }

    std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages) texts.push_back(m.text);
        return texts;
    }

  private:
    // Takes the next scripted answer. T is deduced from both arguments, so callers spell out an
    // empty std::optional<std::string>; a bare nullopt would not compile. With yesNoAnswers
    // holding just true, the first question gets true and the second gets the fallback, false.
    template <typename T>
    static T Pop(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        // Moved out before pop_front, which destroys the element.
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};

}  // namespace trackfold::testing
