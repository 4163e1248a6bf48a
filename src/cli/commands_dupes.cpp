/*
 * Finds groups of rows that count as the same song and prints them, removes all but one row of
 * each, or selects those others. Groups come from GroupDuplicates, which compares the chosen cells
 * and lengths and, with --content, hashes of the audio. A query then thins the groups, and only
 * after that is the row to keep picked. Printing leaves the table alone and switches saving off,
 * while the other two paths act on the rows beside the kept ones.
 */
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp.h"
#include "collect/audiohashcache.h"
#include "collect/audiohashes.h"
#include "database/duplicategroups.h"
#include "listformat.h"
#include "queryoption.h"

namespace trackfold::cli {

namespace {

constexpr std::string_view kDefaultKeys = "artist,songname,album,time~2s";

// "2s", "1.5s", "500ms" or a bare number of seconds, as milliseconds.
std::int32_t ParseTolerance(std::string_view text) {
    double factor = 1000;
    // "ms" has to be tested before "s", since "500ms" ends with both. The factor turns the number
    // into milliseconds: "1.5s" becomes 1.5 * 1000 = 1500, and "500ms" stays 500.
    if (text.ends_with("ms")) {
        factor = 1;
        text.remove_suffix(2);
    } else if (text.ends_with('s')) {
        text.remove_suffix(1);
    }
    double value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "2x" is refused, and so is a bare "s", which leaves
    // nothing to parse. The upper limit of one day is 86,400,000 ms, which fits in 32 bits.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value * factor > 24.0 * 3600 * 1000)
        throw UsageError("'" + std::string(text) + "' is no time tolerance (e.g. time~2s)");
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest millisecond.
    return static_cast<std::int32_t>(value * factor + 0.5);
}

DuplicateKeys ParseKeys(std::string_view text) {
    DuplicateKeys keys;
    // Each round takes one word off the front. "artist,time~2s" puts artist into columns, then
    // sets time with a tolerance of 2000. An empty text skips the loop and returns no keys, which
    // is what --content without --keys relies on.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view word = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Words beginning with "time" are handled before the column lookup, because the length is
        // compared within a tolerance and not as a cell. The "~" must be the fifth character;
        // something like "timer" is an error.
        if (word.starts_with("time")) {
            keys.time = true;
            if (word.size() > 4 && word[4] == '~')
                keys.timeToleranceMs = ParseTolerance(word.substr(5));
            else if (word != "time")
                throw UsageError("'" + std::string(word) + "': write time or time~2s");
            continue;
        }
        keys.columns.push_back(static_cast<Column>(ParseColumnName(std::string(word))));
    }
    return keys;
}

KeepRule ParseKeep(const std::string& word) {
    if (word == "first") return KeepRule::First;
    if (word == "last") return KeepRule::Last;
    if (word == "best") return KeepRule::Best;
    throw UsageError("--keep takes first, last or best");
}

void PrintGroups(const CliContext& c, const DuplicateGroups& groups) {
    const ListFormat format = ListFormatOf(c);
    // Empty for the first group and a newline afterwards, so blank lines stand between groups and
    // not at either end.
    const char* between = "";
    for (const std::vector<int>& group : groups) {
        c.out << between;
        between = "\n";
        for (const int row : group) {
            c.out << row << '\t';
            PrintRows(c.ws.table, {row}, format, c.out);
        }
    }
}

int Dupes(CliContext& c) {
    if (c.Has("--delete-rows") && c.Has("--select-others"))
        throw UsageError("give --delete-rows or --select-others, not both");
    const bool content = c.Has("--content");
    // The audio alone decides unless keys are asked for as well.
    const DuplicateKeys keys =
        ParseKeys(c.Value("--keys").value_or(content ? std::string() : std::string(kDefaultKeys)));
    // The keep rule is parsed before any audio is read, so a misspelt word fails at once instead
    // of after a long run.
    const KeepRule keep = ParseKeep(c.Value("--keep").value_or("first"));

    DuplicateGroups groups;
    if (content) {
        // The cache path is derived from the database's path. Without a database path it stays
        // empty.
        const std::string cache = c.ws.databaseSeenPath.empty()
                                      ? std::string()
                                      : AudioHashCachePath(c.ws.databaseSeenPath);
        AudioHashCount count;
        const auto hashes = RowAudioHashes(c.ws, c.ui, cache, &count);
        // Without hashes there is nothing to group. The command ends here with saving switched
        // off, since it has changed no row.
        if (!hashes) {
            c.saveTable = false;
            return 0;
        }
        c.ui.ShowStatus("audio read from " + std::to_string(count.hashed) + " files, " +
                        std::to_string(count.fromCache) + " known from the cache");
        groups = GroupDuplicates(c.ws.table, keys, *hashes);
    } else {
        groups = GroupDuplicates(c.ws.table, keys);
    }

    // With a query, duplicates are looked for among the rows it matches.
    if (const std::optional<Query> query = QueryOption(c)) {
        // Grouping covered the whole table, so rows outside the query are taken out afterwards and
        // groups left with fewer than two rows are dropped. If just row 3 of the group 3, 7, 9
        // matches, the group disappears. Doing this before a row is picked ensures that the kept
        // row is one that matches the query.
        std::erase_if(groups, [&](std::vector<int>& group) {
            std::erase_if(group, [&](int row) { return !query->Matches(c.ws.table, row); });
            return group.size() < 2;
        });
    }

    const bool deletes = c.Has("--delete-rows");
    // Without an action the groups are only printed. The command is listed as one that changes the
    // table, so saving has to be switched off here; finding no group gives exit code 1, as a miss
    // does elsewhere.
    if (!deletes && !c.Has("--select-others")) {
        PrintGroups(c, groups);
        c.saveTable = false;
        return groups.empty() ? 1 : 0;
    }
    // kept runs parallel to groups, one row for each in the same order. With groups 3, 7 and 4, 9,
    // 12 and the rule "first", it holds 3 and 4, which leaves 7, 9 and 12 as the others.
    std::vector<int> kept;
    kept.reserve(groups.size());
    for (const std::vector<int>& group : groups)
        kept.push_back(
            KeptRow(c.ws.table, group, keep, [&](int row) { return RowFileSize(c.ws, row); }));
    const std::vector<int> others = RowsBesideKept(groups, kept);
    if (deletes) {
        PrintRemovedRows(c, RemoveDuplicateRows(c.ws, c.ui, others));
    } else {
        // The printed number is what the selection call returned, not the size of others.
        const int selected = SelectDuplicateRows(c.ws, c.ui, others);
        c.out << "selected " << selected << (selected == 1 ? " row\n" : " rows\n");
    }
    return 0;
}

// The first list option is left out here, unlike in the list and search commands. The others are
// offered because PrintGroups prints its rows through the same format code.
constexpr CliOption kDupesOptions[] = {
    {"--keys", "KEY,...",
     "what duplicates share: columns (artist ... path, compared ignoring case) and time or "
     "time~2s (lengths within that much); default artist,songname,album,time~2s, or the audio "
     "alone with --content"},
    {"--content", "",
     "the files' audio must be the same, whatever their tags (hashed once, kept in "
     "NAME.qtb.hashes)"},
    {"--keep", "first|last|best",
     "the row each group keeps (default first); best: the file present, then tagged, then the "
     "larger file (the higher bit rate), then the first"},
    {"--delete-rows", "", "remove the other rows of each group (the files stay)"},
    {"--select-others", "", "select exactly the other rows of each group"},
    kQueryOption,
    kListOptions[1],
    kListOptions[2],
    kListOptions[3],
};

// Marked as changing because two of its three modes do; Dupes itself clears saveTable in the
// printing mode.
const CliCommand kCommands[] = {
    {.name = "dupes",
     .table = TableUse::Changes,
     .options = kDupesOptions,
     .stoppable = true,
     .summary = "Print the groups of duplicate rows (a blank line between groups, each row's "
                "number before it as list prints it), or remove or select all but one row of each.",
     .example = "--db songs.qtb dupes --content --keep best --delete-rows",
     .run = Dupes},
};

}  // namespace

std::span<const CliCommand> DuplicateCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
