#include "app/startupskin.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "app/paths.h"
#include "app/skinchoice.h"

namespace trackfold {

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithBmp(const std::string& name) {
    static constexpr std::string_view kSuffix = ".bmp";
    if (name.size() < kSuffix.size()) return false;
    const std::size_t start = name.size() - kSuffix.size();
    for (std::size_t i = 0; i < kSuffix.size(); ++i) {
        if (AsciiLower(name[start + i]) != kSuffix[i]) return false;
    }
    return true;
}

bool CaseBlindLess(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return static_cast<unsigned char>(AsciiLower(c)); };
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [&](char x, char y) { return lower(x) < lower(y); });
    if (less) return true;
    const bool greater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [&](char x, char y) { return lower(x) < lower(y); });
    // Names that differ only in letter case still need a fixed order.
    return !greater && a < b;
}

}  // namespace

RandomIndex ClockSeededRandomIndex() {
    const auto seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    auto engine = std::make_shared<std::mt19937_64>(seed);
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
        if (name.empty() || name[0] == '.' || !EndsWithBmp(name)) continue;
        struct stat st {};
        if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), CaseBlindLess);
    return names;
}

std::string ChooseStartupSkin(const Settings& settings, const std::string& folder,
                              const std::vector<std::string>& skinFiles,
                              const RandomIndex& random) {
    if (!settings.RandomizeSkins || skinFiles.empty() || !random) {
        return settings.DefaultSkinFilePath;
    }
    const std::size_t index = random(skinFiles.size());
    return folder + skinFiles[std::min(index, skinFiles.size() - 1)];
}

}  // namespace trackfold
