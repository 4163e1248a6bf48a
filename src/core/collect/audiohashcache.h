#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trackfold {

// The hash of a song's audio (SHA-256 of what ReadAudioPayload gives).
using AudioHash = std::array<unsigned char, 32>;

// One file whose audio was hashed, as it was then: a file whose device, inode, size or
// modification time changed since is hashed again.
struct AudioHashEntry {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since the epoch
    AudioHash hash{};

    bool operator==(const AudioHashEntry&) const = default;
};

// The cache of audio hashes beside a database: "NAME.qtb.hashes".
std::string AudioHashCachePath(const std::string& databasePath);

// The file's bytes: "TFHASHES", a little-endian 32-bit version (1) and entry count, then per entry
// the device, inode and size as little-endian 64-bit numbers, the modification time in
// nanoseconds as a little-endian signed 64-bit number and the 32 bytes of the hash.
std::string RenderAudioHashCache(std::span<const AudioHashEntry> entries);
// Nothing when `bytes` are not exactly such a file (another version, a count that does not match
// the length): the cache is then rebuilt.
std::optional<std::vector<AudioHashEntry>> ParseAudioHashCache(
    std::span<const unsigned char> bytes);

// The cache at `path`; empty when it is missing, no regular file or damaged.
std::vector<AudioHashEntry> ReadAudioHashCache(const std::string& path);
// Replaces the cache at `path` whole (or leaves the old one); false when it could not.
bool WriteAudioHashCache(const std::string& path, std::span<const AudioHashEntry> entries);

}  // namespace trackfold
