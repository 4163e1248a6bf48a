/*
 * Lists directories for the file panel and its tree, and matches names against wildcard masks.
 * ListDirectory reads the entries, asks the file system for more only where the entry does not
 * name its kind or the read-only bit is wanted, filters files by the mask, and sorts once at the
 * end. ListSubdirectories is built on it and relies on that order. Matching and ordering share one
 * ASCII case folding, so bytes outside A to Z, such as those of UTF-8 names, compare unchanged.
 */
#include "collect/directorylisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <memory>

namespace trackfold {

namespace {

unsigned char Folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative wildcard match: on a mismatch, let the last "*" swallow one more byte.
    std::size_t n = 0, p = 0;
    // Remembering the last star is enough, as an earlier one gains nothing by taking more. With
    // "*ab" against "abab", the first "ab" uses up the pattern at n = 2, so matching resumes at n
    // = 1, fails there, resumes at n = 2 and reaches both ends together.
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || Folded(static_cast<unsigned char>(pattern[p])) ==
                                             Folded(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so whatever is left of the pattern after trailing stars would need
    // more bytes and means no match.
    return p == pattern.size();
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(Folded(static_cast<unsigned char>(c)));
    return folded;
}

// Sorts in list order, directories first. The folded names are made once rather than in every
// comparison: in a big directory the names share long prefixes ("Artist - ").
void SortEntries(std::vector<ListedEntry>& entries) {
    struct Key {
        bool file;
        std::string folded;
        std::size_t index;
    };
    // The comparison reads names through the index, so entries must stay untouched until the sort
    // is done; only then are they moved out.
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.push_back({!entries[i].directory, FoldedName(entries[i].name), i});
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        // When the kinds differ, a goes first exactly if b is the file.
        if (a.file != b.file) return b.file;
        if (a.folded != b.folded) return a.folded < b.folded;
        return entries[a.index].name < entries[b.index].name;
    });
    std::vector<ListedEntry> sorted;
    sorted.reserve(entries.size());
    for (const Key& key : keys) sorted.push_back(std::move(entries[key.index]));
    entries = std::move(sorted);
}

}  // namespace

bool MatchesFileMask(std::string_view name, std::string_view mask) {
    while (true) {
        const std::size_t end = mask.find(';');
        const std::string_view pattern = mask.substr(0, end);
        // Empty patterns are skipped, so an empty mask, or the gap in "*.mp3;;*.pls", matches
        // nothing.
        if (!pattern.empty() && MatchesPattern(name, pattern)) return true;
        if (end == std::string_view::npos) return false;
        mask.remove_prefix(end + 1);
    }
}

bool ListOrderLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = Folded(static_cast<unsigned char>(a[i]));
        const unsigned char y = Folded(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    // With equal folded prefixes the shorter name goes first, so "abc" precedes "ABCD"; names
    // differing only in case fall to the byte comparison, which puts "A" before "a".
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::vector<ListedEntry> ListDirectory(const std::string& directory, std::string_view mask,
                                       bool readOnlyBits) {
    std::vector<ListedEntry> entries;
    DirHandle dir(::opendir(directory.c_str()));
    if (!dir) return entries;
    const int fd = ::dirfd(dir.get());
    struct statvfs volume {};
    // On a volume mounted read-only, files count as read-only even when their owner write bit is
    // set. If the query fails, the mode bits alone decide.
    const bool readOnlyVolume = ::fstatvfs(fd, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;

    while (const dirent* item = ::readdir(dir.get())) {
        const char* name = item->d_name;
        if (IsDotOrDotDot(name)) continue;
        ListedEntry entry;
        entry.name = name;
        entry.hidden = name[0] == '.';
        // Most file systems name the kind in the entry itself, which spares a stat for every
        // directory and for every file the mask leaves out.
        if (item->d_type == DT_DIR) {
            // Directories never meet the mask, so they are listed whatever it says.
            entry.directory = true;
        } else if (item->d_type == DT_REG) {
            if (!MatchesFileMask(entry.name, mask)) continue;
            struct stat info {};
            // A failed stat leaves readOnly false and the file is still listed.
            if (readOnlyBits && ::fstatat(fd, name, &info, 0) == 0)
                entry.readOnly = readOnlyVolume || (info.st_mode & S_IWUSR) == 0;
        } else {
            struct stat info {};
            // Symbolic links and entries of unstated kind come here. A link whose target is
            // missing fails the first call and is then described by itself, so it is listed as a
            // file if the mask takes its name; an entry that has vanished fails both and is
            // dropped.
            if (::fstatat(fd, name, &info, 0) != 0 &&
                ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            entry.directory = S_ISDIR(info.st_mode);
            if (!entry.directory) {
                if (!MatchesFileMask(entry.name, mask)) continue;
                entry.readOnly = readOnlyBits && (readOnlyVolume || (info.st_mode & S_IWUSR) == 0);
            }
        }
        entries.push_back(std::move(entry));
    }
    SortEntries(entries);
    return entries;
}

std::vector<std::string> ListSubdirectories(const std::string& directory) {
    std::vector<std::string> names;
    // The empty mask matches no file, so regular files are left out without a stat.
    for (ListedEntry& entry : ListDirectory(directory, std::string_view(), false)) {
        if (!entry.directory) break;  // directories come first
        if (!entry.hidden) names.push_back(std::move(entry.name));
    }
    return names;
}

std::int64_t InfoFileSize(const std::string& path) {
    struct stat info {};
    // An empty regular file gives 0, which stays distinct from the -1 for a missing one.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace trackfold
