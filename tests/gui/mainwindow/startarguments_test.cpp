/*
 * Runs a table of argument lists through ParseStartArguments and compares the action and database
 * name, expecting an error text exactly when the action is Error.
 */
#include "mainwindow/startarguments.h"

#include <gtest/gtest.h>

namespace trackfold {
namespace {

using Action = StartArguments::Action;

TEST(StartArguments, OneDatabaseHelpVersionOrAnError) {
    // After "--" a name may begin with a dash. Help wins over a database name, and a second name
    // is an error that still keeps the first.
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string database;
    } cases[] = {
        {{}, Action::Run, ""},
        {{"songs.qtb"}, Action::Run, "songs.qtb"},
        {{"--", "-odd.qtb"}, Action::Run, "-odd.qtb"},
        {{"--help"}, Action::Help, ""},
        {{"-h", "songs.qtb"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"-platform", "offscreen"}, Action::Error, ""},
        {{"--frobnicate"}, Action::Error, ""},
        {{"a.qtb", "b.qtb"}, Action::Error, "a.qtb"},
    };
    for (const Case& c : cases) {
        const StartArguments parsed = ParseStartArguments(c.args);
        EXPECT_EQ(parsed.action, c.action) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.database, c.database);
        EXPECT_EQ(parsed.error.empty(), c.action != Action::Error);
    }
}

}  // namespace
}  // namespace trackfold
