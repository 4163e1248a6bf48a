/*
 * Finds the bitmaps beside the default skin and picks the path of the one to load at start. The
 * folder keeps its trailing slash because both the listing and the choice append bare file names
 * to it. The random source is passed in as a function, so the choice depends on nothing but its
 * arguments.
 */
#include "app/startupskin.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "app/skinchoice.h"
#include "base/paths.h"
#include "collect/directorylisting.h"

namespace trackfold {

RandomIndex ClockSeededRandomIndex() {
    const auto seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    auto engine = std::make_shared<std::mt19937_64>(seed);
    // Copies of the returned function share one generator through the pointer and so draw from one
    // sequence. A count of 0 would wrap count - 1 to the largest size_t.
    return [engine](std::size_t count) {
        std::uniform_int_distribution<std::size_t> pick(0, count - 1);
        return pick(*engine);
    };
}

std::string SkinsFolder(const std::string& programDirectory) {
    return DirectoryPart(DefaultSkinPath(programDirectory));
}

std::vector<std::string> ListSkinFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || !MatchesFileMask(name, "*.bmp")) continue;
        struct stat st {};
        if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), ListOrderLess);
    return names;
}

std::string ChooseStartupSkin(const Settings& settings, const std::string& folder,
                              const std::vector<std::string>& skinFiles,
                              const RandomIndex& random) {
    if (!settings.randomSkinAtStart || skinFiles.empty() || !random) {
        return settings.startSkinPath;
    }
    const std::size_t index = random(skinFiles.size());
    // An index past the end becomes the last entry: 7 with three files gives entry 2.
    return folder + skinFiles[std::min(index, skinFiles.size() - 1)];
}

}  // namespace trackfold
