#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace trackfold {

// Picks an index in [0, count) for a count of at least 1.
using RandomIndex = std::function<std::size_t(std::size_t count)>;

// A uniform choice from a generator seeded from the clock, so every start may differ.
RandomIndex ClockSeededRandomIndex();

// The folder the skin list shows, with a trailing "/": the one that holds the default skin.
std::string SkinsFolder(const std::string& programDirectory);

// The bitmaps of `folder` as the skin list shows them: names of regular files (links followed)
// ending in ".bmp" in any letter case, hidden files left out, in case-blind order. A folder that
// is missing or cannot be read has none.
std::vector<std::string> ListSkinFiles(const std::string& folder);

// The skin to load at start: with randomSkinAtStart, one of `skinFiles` (names inside `folder`)
// chosen by `random`, every one with the same chance; otherwise, or when there is no bitmap to
// choose from, startSkinPath.
std::string ChooseStartupSkin(const Settings& settings, const std::string& folder,
                              const std::vector<std::string>& skinFiles, const RandomIndex& random);

}  // namespace trackfold
