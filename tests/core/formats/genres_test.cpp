/*
 * Checks the genre table in both directions, number to name and name to number, and then the list
 * offered for picking. GenreTable fixes which number a name has, while GenrePickList holds the
 * same names in another order with an empty entry last. The tests tie the two together by
 * comparing them as sets and by looking picked names up again by number.
 */
#include "formats/genres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace trackfold {
namespace {

TEST(Genres, NamesByNumber) {
    const std::pair<int, const char*> cases[] = {
        {0, "Blues"},
        {1, "Classic Rock"},
        {41, "Bass"},
        {67, "Psychadelic"},
        {79, "Hard Rock"},
        {80, "Folk"},
        {85, "Bebob"},
        {100, "Humor"},
        {118, "Rythmic Soul"},
        {123, "Acapella"},
        {125, "Dance Hall"},
        {126, ""},
        {255, ""},
        {-1, ""},
    };
    for (const auto& [number, name] : cases) EXPECT_EQ(GenreName(number), name) << number;
}

TEST(Genres, NumberNeedsTheExactName) {
    const std::pair<const char*, int> cases[] = {
        {"Blues", 0},       {"Classic Rock", 1}, {"Dance Hall", 125}, {"classic rock", 255},
        {"Acapella ", 255}, {" Acapella", 255},  {"", 255},           {"A capella", 255},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(GenreNumber(name), number) << name;
    // The round trip also shows that no name is in the table twice: a repeated name could give
    // back only one of its numbers.
    for (int n = 0; n < kGenreCount; ++n) EXPECT_EQ(GenreNumber(GenreName(n)), n);
}

// Sort key of the pick list: case and hyphens do not count, other signs do. "Euro-House" becomes
// "eurohouse" and so sorts behind "eurodance".
std::string PickKey(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

TEST(Genres, PickListIsEveryNameInOrderThenEmpty) {
    ASSERT_EQ(GenrePickList.size(), 127u);
    EXPECT_EQ(GenrePickList.back(), "");
    const std::set<std::string_view> listed(GenrePickList.begin(), GenrePickList.end() - 1);
    const std::set<std::string_view> table(GenreTable.begin(), GenreTable.end());
    EXPECT_EQ(listed, table);
    // Strictly rising keys rule out duplicates too. The loop stops before the final empty entry,
    // whose key would be the smallest.
    for (std::size_t i = 1; i + 1 < GenrePickList.size(); ++i)
        EXPECT_LT(PickKey(GenrePickList[i - 1]), PickKey(GenrePickList[i]))
            << GenrePickList[i - 1] << " / " << GenrePickList[i];

    auto at = [](std::string_view name) {
        return std::find(GenrePickList.begin(), GenrePickList.end(), name) - GenrePickList.begin();
    };
    EXPECT_EQ(at("Euro-House"), at("Eurodance") + 1);
    EXPECT_EQ(at("Euro-Techno"), at("Euro-House") + 1);
    EXPECT_EQ(at("Folk-Rock"), at("Folklore") + 1);
    EXPECT_EQ(at("Pop-Folk"), at("Pop/Funk") + 1);
    EXPECT_EQ(at("Rap"), at("R&B") + 1);
    EXPECT_EQ(GenrePickList.front(), "Acapella");
    EXPECT_EQ(GenreNumber(GenrePickList[0]), 123);
}

}  // namespace
}  // namespace trackfold
