/*
 * Turns a list of audio hash entries into a binary file of fixed-size records and back. Writing
 * renders the whole file in memory and hands it to a ReplacementFile. Reading checks the header's
 * count against the file's length, loads the rest and passes it all to the parser, which makes its
 * own checks on the bytes. Rendering and parsing each spell out the field order, so a change to
 * the layout has to be made in both, with a new version number.
 */
#include "collect/audiohashcache.h"

#include <sys/stat.h>

#include <cstring>

#include "base/filedescriptor.h"
#include "base/replacementfile.h"

namespace trackfold {

namespace {

constexpr char kMagic[8] = {'T', 'F', 'H', 'A', 'S', 'H', 'E', 'S'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = sizeof kMagic + 8;
// With the 16-byte header and 64 bytes per entry, a cache of 3 entries is 16 + 3 * 64 = 208 bytes
// long.
constexpr std::size_t kEntrySize = 4 * 8 + sizeof(AudioHash);

void AppendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    // The lowest byte goes first: 0x0102 written in 2 bytes becomes 02 01.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

std::uint64_t LittleEndian(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    // Starts at the last byte, the highest one, so 02 01 gives 0x01 and then 0x0102.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

}  // namespace

std::string AudioHashCachePath(const std::string& databasePath) {
    return databasePath + ".hashes";
}

std::string RenderAudioHashCache(std::span<const AudioHashEntry> entries) {
    std::string out(kMagic, sizeof kMagic);
    out.reserve(kHeaderSize + entries.size() * kEntrySize);
    AppendLittleEndian(out, kVersion, 4);
    AppendLittleEndian(out, entries.size(), 4);
    for (const AudioHashEntry& e : entries) {
        AppendLittleEndian(out, e.device, 8);
        AppendLittleEndian(out, e.inode, 8);
        AppendLittleEndian(out, e.size, 8);
        AppendLittleEndian(out, static_cast<std::uint64_t>(e.modifiedNs), 8);
        out.append(reinterpret_cast<const char*>(e.hash.data()), e.hash.size());
    }
    return out;
}

std::optional<std::vector<AudioHashEntry>> ParseAudioHashCache(
    std::span<const unsigned char> bytes) {
    // The length test has to come first, since the other two read the first 12 bytes.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        LittleEndian(bytes.data() + 8, 4) != kVersion)
        return std::nullopt;
    // Both the remainder and the quotient are needed: 100 bytes after the header with a count of 1
    // give 100 / 64 = 1, which matches, and only the remainder of 36 shows the damage.
    const std::uint64_t count = LittleEndian(bytes.data() + 12, 4);
    // The count is checked against the length before anything is allocated from it.
    if ((bytes.size() - kHeaderSize) % kEntrySize != 0 ||
        (bytes.size() - kHeaderSize) / kEntrySize != count)
        return std::nullopt;
    std::vector<AudioHashEntry> entries(static_cast<std::size_t>(count));
    const unsigned char* p = bytes.data() + kHeaderSize;
    for (AudioHashEntry& e : entries) {
        e.device = LittleEndian(p, 8);
        e.inode = LittleEndian(p + 8, 8);
        e.size = LittleEndian(p + 16, 8);
        e.modifiedNs = static_cast<std::int64_t>(LittleEndian(p + 24, 8));
        std::memcpy(e.hash.data(), p + 32, e.hash.size());
        p += kEntrySize;
    }
    return entries;
}

std::vector<AudioHashEntry> ReadAudioHashCache(const std::string& path) {
    struct stat st {};
    FileDescriptor file = OpenRegularFile(path, &st);
    if (!file.valid()) return {};
    // The header says how long the file must be before the rest of it is read.
    std::string bytes(kHeaderSize, '\0');
    if (!ReadAllAt(file.get(), bytes.data(), kHeaderSize, 0)) return {};
    const auto count = LittleEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + 12, 4);
    // The count has 32 bits and the sum is done in 64, so it cannot wrap round and match a short
    // file by accident.
    if (static_cast<std::uint64_t>(st.st_size) != kHeaderSize + count * kEntrySize) return {};
    bytes.resize(static_cast<std::size_t>(st.st_size));
    if (!ReadAllAt(file.get(), bytes.data() + kHeaderSize, bytes.size() - kHeaderSize, kHeaderSize))
        return {};
    return ParseAudioHashCache({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()})
        .value_or(std::vector<AudioHashEntry>{});
}

bool WriteAudioHashCache(const std::string& path, std::span<const AudioHashEntry> entries) {
    ReplacementFile file(path, ReplacementOptions{.followLink = false});
    if (!file.Open()) return false;
    file.Write(RenderAudioHashCache(entries));
    return file.Commit();
}

}  // namespace trackfold
