/*
 * Answers requests for output and decisions on a command line. Text goes to the error stream once
 * the progress line is cleared, and questions are settled by the flags, the terminal or an answer
 * stored earlier. A command that has a file or value to offer must store it before it calls code
 * that asks for it here.
 */
#include "cliui.h"

#include <unistd.h>

#include <iostream>

#include "interrupt.h"

namespace trackfold::cli {

void CliUi::ShowStatus(const std::string& text) {
    if (!verbose_) return;
    progress_.Clear();
    err_ << text << '\n';
}

void CliUi::SetStatusLine(int, const std::string& text) {
    ShowStatus(text);
}

void CliUi::ShowMessage(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Error) errorShown_ = true;
    progress_.Clear();
    err_ << text << '\n';
}

void CliUi::ShowProgress(int done, const std::string& path) {
    progress_.Show(done, path);
}

bool CliUi::StopRequested() {
    return InterruptCatcher::Requested();
}

bool CliUi::CanAsk() const {
    return yes_ || isatty(STDIN_FILENO);
}

bool CliUi::AskYesNo(const std::string& text, std::optional<Placement>) {
    if (!CanAsk()) return false;
    if (yes_) return true;
    progress_.Clear();
    err_ << text << " [y/N] " << std::flush;
    std::string answer;
    // End of input counts as No, and so does an empty line.
    if (!std::getline(std::cin, answer)) return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

int CliUi::AskThreeWay(const std::string& text, const std::array<std::string, 3>&,
                       std::optional<Placement>) {
    // Without a carriage return, find gives npos and the whole text is shown.
    ShowMessage(text.substr(0, text.find('\r')), MessageKind::Error);
    return 2;
}

std::optional<std::string> CliUi::AskValue(std::optional<Placement>) {
    return value_;
}

std::optional<std::string> CliUi::ChooseFileToOpen(const FileDialogRequest&) {
    return file_;
}

std::optional<std::string> CliUi::ChooseFileToSave(const FileDialogRequest&) {
    return file_;
}

}  // namespace trackfold::cli
