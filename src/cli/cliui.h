#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "base/userinterface.h"
#include "progressline.h"

namespace trackfold::cli {

// The command-line face of the UserInterface port: message boxes go to stderr, status lines too
// under -v, questions are asked on a terminal (No without one, Yes under --yes), and the value
// prompt and file dialogs answer what the command line gave.
class CliUi : public UserInterface {
  public:
    // `terminal`: err is a terminal, where long commands show a progress line.
    CliUi(std::ostream& err, bool verbose, bool yes, bool terminal = false)
        : err_(err), verbose_(verbose), yes_(yes), progress_(err, terminal) {}
    ~CliUi() override { progress_.Clear(); }

    void ShowStatus(const std::string& text) override;
    void SetStatusLine(int line, const std::string& text) override;
    void ShowMessage(const std::string& text, MessageKind kind) override;
    bool AskYesNo(const std::string& text, std::optional<Placement> where) override;
    // Never asked: the answer that changes nothing, with the question's first line (what
    // happened) as an error.
    int AskThreeWay(const std::string& text, const std::array<std::string, 3>& answers,
                    std::optional<Placement> where) override;
    std::optional<std::string> AskValue(std::optional<Placement> where) override;
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) override;
    void ShowProgress(int done, const std::string& path) override;
    // Ctrl+C while an InterruptCatcher lives.
    bool StopRequested() override;

    // What the value prompt and the file dialogs answer next.
    void SetValueAnswer(std::optional<std::string> value) { value_ = std::move(value); }
    void SetFileAnswer(std::optional<std::string> file) { file_ = std::move(file); }

    // Whether a question gets an answer other than the No of a run without a terminal: under
    // --yes, or with a terminal on stdin to ask on.
    bool CanAsk() const;

    // True once an error box was shown. The exit code does not come from it: a command returns
    // its own from what the core told it.
    bool ErrorShown() const { return errorShown_; }

  private:
    std::ostream& err_;
    bool verbose_;
    bool yes_;
    ProgressLine progress_;
    bool errorShown_ = false;
    std::optional<std::string> value_;
    std::optional<std::string> file_;
};

}  // namespace trackfold::cli
