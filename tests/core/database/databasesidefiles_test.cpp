#include <gtest/gtest.h>

#include "database/databaselock.h"

namespace trackfold {
namespace {

// An add walks the database's own directory as often as not: the files a database keeps beside
// itself must never become rows.
TEST(DatabaseSideFiles, AreKnownByTheirNamesAndNothingElseIs) {
    const struct {
        const char* path;
        bool side;
    } cases[] = {
        {"/m/songs.qtb.lock", true},  {"/m/songs.qtb.journal", true},
        {"/m/songs.qtb~", true},      {"/m/songs.qtb~.journal", true},
        {"/m/songs.qtb~.link", true}, {"/m/SONGS.QTB~", true},
        {"/m/songs.qtb", false},      {"/m/song.mp3~", false},
        {"/m/songs.qtb~.mp3", false}, {"~", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDatabaseSideFile(c.path), c.side) << c.path;
}

}  // namespace
}  // namespace trackfold
