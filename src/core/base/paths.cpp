/*
 * Builds and splits paths as plain text, and asks the system where the program and its artwork
 * are. Directories that get a name appended keep their trailing "/", because ArtworkPath joins by
 * simple concatenation. The lookups of the executable and the working directory don't throw: each
 * has a fallback path.
 */
#include "base/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace trackfold {

std::string AbsolutePath(const std::string& currentDirectory, const std::string& name) {
    std::filesystem::path p(name);
    if (p.is_relative()) p = std::filesystem::path(currentDirectory) / p;
    std::string normal = p.lexically_normal().string();
    // lexically_normal keeps a trailing separator ("/a/b/" for "/a/b/."); a path names no
    // directory entry with an empty name, so drop it.
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

std::string FileNamePart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Complements FileNamePart: the two results joined give the path back, as "a/b.txt" splits into
// "a/" and "b.txt".
std::string DirectoryPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PercentEncodePath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    // The byte must be unsigned: a negative char would index before kHex. 0xE9 gives 14 and 9,
    // hence "%E9".
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
                           c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string ExecutableDirectory() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Keeps the trailing "/" that callers rely on when they append a name.
    if (error) return "./";
    return DirectoryPart(exe.string());
}

std::string StartDirectory() {
    std::error_code error;
    auto cwd = std::filesystem::current_path(error);
    return error ? std::string("/") : cwd.string();
}

std::string ArtworkPath(const std::string& programDirectory, const std::string& name) {
    // Only a regular file counts: reading a FIFO or a device could block for good.
    auto regular = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    const std::string beside = programDirectory + name;
    if (regular(beside)) return beside;
    const std::string installed = programDirectory + "../share/trackfold/" + name;
    if (regular(installed)) return installed;
    // Found in neither place: the caller still gets a path, so a failure shows up when it is
    // opened.
    return beside;
}

}  // namespace trackfold
