/*
 * Keeps song covers as image files that are written once and then reused. The cover's first bytes
 * choose the extension, the song's path and stat data choose the name, and a file already under
 * that name is returned without comparing its contents. An empty directory, as given when no
 * absolute base path is set, ends in no result.
 */
#include "playback/covercache.h"

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/replacementfile.h"

namespace trackfold {

namespace {

// FNV-1a: a stable name from one run to the next, with no library to ask.
std::uint64_t NameHash(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        // Without the cast, a signed char above 0x7F would sign-extend and flip the upper hash
        // bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the last digit backwards, so small values keep leading zeros: 0x1f gives fourteen
    // zeros, then "1f".
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

// The extension a picture's first bytes call for.
std::optional<std::string_view> PictureExtension(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xD8\xFF")) return ".jpg";
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return ".png";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return ".gif";
    // Bytes 4 to 7 hold the RIFF size, which varies, so they are skipped.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return ".webp";
    if (bytes.starts_with("BM")) return ".bmp";
    return std::nullopt;
}

}  // namespace

std::string CoverCacheDirectory() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/trackfold/covers";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/trackfold/covers";
    return {};
}

std::optional<std::string> StoreCover(const std::string& directory, const std::string& songPath,
                                      const std::string& cover) {
    const std::optional<std::string_view> extension = PictureExtension(cover);
    struct stat st {};
    if (directory.empty() || !extension || ::stat(songPath.c_str(), &st) != 0) return std::nullopt;
    // A path cannot contain NUL, so the separators keep different path and size pairs from running
    // together.
    const std::string key = songPath + '\0' + std::to_string(st.st_size) + '\0' +
                            std::to_string(st.st_mtim.tv_sec) + '.' +
                            std::to_string(st.st_mtim.tv_nsec);
    const std::string path = directory + "/" + Hex(NameHash(key)) + std::string(*extension);
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    std::filesystem::create_directories(directory, error);
    // Tests the error code because create_directories also returns false when the directory
    // already exists.
    if (error || !ReplaceFileContents(path, cover)) return std::nullopt;
    return path;
}

}  // namespace trackfold
