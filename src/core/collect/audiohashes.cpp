/*
 * Finds a hash of the audio for the files of the catalogue rows while reading as few of them as it
 * can. RowAudioHashes loads the cache into a map by device and inode, then takes each hash from
 * there, from a file already hashed in this pass, or from the audio itself. The hashes it used
 * gather in a second map, which replaces the cache on disk when the two differ. RowFileSize stands
 * apart and only asks the file system.
 */
#include "collect/audiohashes.h"

#include <nettle/sha2.h>
#include <sys/stat.h>

#include <map>
#include <utility>

#include "base/filedescriptor.h"
#include "base/paths.h"
#include "collect/audiohashcache.h"
#include "formats/audiopayload.h"
#include "formats/songfile.h"

namespace trackfold {

namespace {

std::int64_t ModifiedNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::optional<AudioHash> HashAudio(int fd, std::uint64_t size, SongFormat format) {
    sha256_ctx sha;
    sha256_init(&sha);
    // Each piece of the payload is fed to one running SHA-256, so the way the audio is cut into
    // pieces does not alter the hash.
    const bool found = ReadAudioPayload(fd, size, format, [&](std::span<const unsigned char> b) {
        sha256_update(&sha, b.size(), b.data());
    });
    if (!found) return std::nullopt;
    AudioHash hash;
    sha256_digest(&sha, hash.size(), hash.data());
    return hash;
}

using FileKey = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

}  // namespace

std::optional<std::vector<std::string>> RowAudioHashes(const Workspace& ws, UserInterface& ui,
                                                       const std::string& cachePath,
                                                       AudioHashCount* count) {
    std::map<FileKey, AudioHashEntry> cached;
    if (!cachePath.empty())
        for (const AudioHashEntry& e : ReadAudioHashCache(cachePath))
            cached[{e.device, e.inode}] = e;
    const std::size_t cachedBefore = cached.size();
    std::map<FileKey, AudioHashEntry> used;
    // Set only when audio was hashed. While it is false, what is in `used` came from `cached`, so
    // equal sizes at the end mean the same files: 10 cached and 9 used means that one has gone.
    bool changed = false;
    AudioHashCount counted;

    const SongTable& table = ws.table;
    // Indexed by row number directly, so slot 0 stays empty, as do the slots of rows the loop
    // passes over.
    std::vector<std::string> hashes(static_cast<std::size_t>(table.RowCount()));
    for (int row = 1; row <= table.CatalogueRowCount(); ++row) {
        const std::string cell(table.Cell(row, kPath));
        const auto format = SongFormatOf(cell);
        if (cell.empty() || !format) continue;
        const std::string path = AbsolutePath(ws.currentDirectory, cell);
        struct stat st {};
        FileDescriptor file = OpenRegularFile(path, &st);
        if (!file.valid()) continue;
        const FileKey key{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
        AudioHashEntry entry{
            key.first, key.second, static_cast<std::uint64_t>(st.st_size), ModifiedNs(st), {}};
        // Two rows can name one file, through hard links for example. If the first had to read it,
        // the second finds the hash in `used` and adds to neither count.
        const auto known = cached.find(key);
        if (known != cached.end() && known->second.size == entry.size &&
            known->second.modifiedNs == entry.modifiedNs) {
            entry.hash = known->second.hash;
            ++counted.fromCache;
        } else if (const auto seen = used.find(key); seen != used.end()) {
            entry.hash = seen->second.hash;
        } else {
            const auto hash = HashAudio(file.get(), entry.size, *format);
            ++counted.hashed;
            // A stop returns before the cache is written, so the file on disk stays as it was.
            if (!ReportFileDone(ui, counted.hashed, path)) return std::nullopt;
            if (!hash) continue;
            entry.hash = *hash;
            changed = true;
        }
        used[key] = entry;
        hashes[static_cast<std::size_t>(row)].assign(
            reinterpret_cast<const char*>(entry.hash.data()), entry.hash.size());
    }
    // Files no row names any more leave the cache; a dry run writes no file, not even this one.
    if (!cachePath.empty() && !ws.dryRun.active && (changed || used.size() != cachedBefore)) {
        std::vector<AudioHashEntry> entries;
        entries.reserve(used.size());
        // The map is walked in order of device and inode, so the order of the rows does not affect
        // the file.
        for (const auto& [key, e] : used) entries.push_back(e);
        // A cache that cannot be written costs the next pass time, nothing more.
        (void)WriteAudioHashCache(cachePath, entries);
    }
    if (count != nullptr) *count = counted;
    return hashes;
}

std::uint64_t RowFileSize(const Workspace& ws, int row) {
    const std::string cell(ws.table.Cell(row, kPath));
    struct stat st {};
    // An empty file gives 0 as well, so the result does not tell it from a missing one.
    if (cell.empty() || ::stat(AbsolutePath(ws.currentDirectory, cell).c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace trackfold
