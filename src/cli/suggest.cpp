#include "suggest.h"

#include <algorithm>
#include <vector>

namespace trackfold::cli {

namespace {

// Edits between a and b: insertions, deletions, substitutions and swaps of neighbours.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

constexpr std::size_t kMostEdits = 2;

}  // namespace

std::optional<std::string> NearestWord(std::string_view word,
                                       std::span<const std::string_view> candidates) {
    if (word.empty()) return std::nullopt;
    std::optional<std::string_view> best;
    std::size_t bestDistance = kMostEdits + 1;
    bool tie = false;
    for (std::string_view candidate : candidates) {
        // A beginning of a name ("dedup") is as near as a name can be.
        const std::size_t distance =
            candidate.starts_with(word) ? 0 : EditDistance(word, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance && best && *best != candidate) {
            tie = true;
        }
    }
    // Short words are near everything; a word as long as the edits allowed suggests nothing.
    if (!best || tie || (bestDistance > 0 && word.size() <= bestDistance)) return std::nullopt;
    return std::string(*best);
}

std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates) {
    auto nearest = NearestWord(word, candidates);
    return nearest ? " (did you mean '" + *nearest + "'?)" : std::string();
}

}  // namespace trackfold::cli
