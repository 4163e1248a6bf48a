/*
 * A table of command lines is run through ParseStartArguments, and the action, the files and the
 * presence of an error text are compared with each row.
 */
#include "mainwindow/startarguments.h"

#include <gtest/gtest.h>

namespace trackfold {
namespace {

using Action = StartArguments::Action;

TEST(StartArguments, FilesHelpVersionOrAnError) {
    using Files = std::vector<std::string>;
    // After "--" even "--help" counts as a file. Help leaves files empty although songs.qtb
    // follows "-h", while an unknown option keeps the files read before it, here a.mp3.
    struct Case {
        Files args;
        Action action;
        Files files;
    } cases[] = {
        {{}, Action::Run, {}},
        {{"songs.qtb"}, Action::Run, {"songs.qtb"}},
        {{"a.mp3", "b.flac", "c.qtb"}, Action::Run, {"a.mp3", "b.flac", "c.qtb"}},
        {{"--", "-odd.qtb", "--help"}, Action::Run, {"-odd.qtb", "--help"}},
        {{"--help"}, Action::Help, {}},
        {{"-h", "songs.qtb"}, Action::Help, {}},
        {{"--version"}, Action::Version, {}},
        {{"-platform", "offscreen"}, Action::Error, {}},
        {{"a.mp3", "--frobnicate"}, Action::Error, {"a.mp3"}},
    };
    for (const Case& c : cases) {
        const StartArguments parsed = ParseStartArguments(c.args);
        EXPECT_EQ(parsed.action, c.action) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.files, c.files) << ::testing::PrintToString(c.args);
        // The error text must be there exactly when the action is Error; its wording is left open.
        EXPECT_EQ(parsed.error.empty(), c.action != Action::Error);
    }
}

}  // namespace
}  // namespace trackfold
