// Covers handed to the desktop: extracted once per song, named after the song as it is now.

#include "playback/covercache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The leading bytes mark a JPEG and the rest is filler. The extension of a stored cover comes from
// such bytes.
const std::string kJpeg("\xFF\xD8\xFF\xE0jpeg", 8);

TEST(CoverCache, ASongsCoverIsWrittenOnceAndAgainWhenTheSongChanges) {
    TempDir dir;
    // Neither this directory nor its parents exist yet, so the first StoreCover has to create
    // them.
    const std::string covers = dir.File("cache/trackfold/covers");
    const std::string song = dir.File("song.mp3");
    WriteFileBytes(song, "first");

    const auto first = StoreCover(covers, song, kJpeg);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::filesystem::path(*first).parent_path(), covers);
    EXPECT_EQ(std::filesystem::path(*first).extension(), ".jpg");
    EXPECT_EQ(ReadFileBytes(*first), kJpeg);
    // Found again, not written again.
    WriteFileBytes(*first, kJpeg + "kept");
    // The stored file was given extra bytes on purpose: if the second call wrote the cover again,
    // they would be gone.
    EXPECT_EQ(StoreCover(covers, song, kJpeg), first);
    EXPECT_EQ(ReadFileBytes(*first), kJpeg + "kept");

    // Another song, or the same one changed, is another name.
    const std::string other = dir.File("other.mp3");
    // Same content as the first song, so the different name must come from the path.
    WriteFileBytes(other, "first");
    EXPECT_NE(StoreCover(covers, other, kJpeg), first);
    WriteFileBytes(song, "second song");
    const auto changed = StoreCover(covers, song, kJpeg);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_EQ(ReadFileBytes(*changed), kJpeg);
}

TEST(CoverCache, NothingIsStoredForWhatIsNoPicture) {
    TempDir dir;
    const std::string covers = dir.File("covers");
    const std::string song = dir.File("song.mp3");
    WriteFileBytes(song, "song");
    // The explicit lengths matter where the bytes contain zeros: the WebP header has four after
    // RIFF, and a plain literal would end there.
    const std::pair<std::string, const char*> pictures[] = {
        {std::string("\x89PNG\r\n\x1A\n", 8), ".png"},
        {"GIF89a...", ".gif"},
        {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), ".webp"},
        {"BM......", ".bmp"},
    };
    for (const auto& [bytes, extension] : pictures)
        EXPECT_EQ(std::filesystem::path(StoreCover(covers, song, bytes).value_or("")).extension(),
                  extension);
    EXPECT_FALSE(StoreCover(covers, song, "no picture"));
    EXPECT_FALSE(StoreCover(covers, song, ""));
    // The cover's name depends on the state of the song file, so a song that is not on disk gets
    // no cover.
    EXPECT_FALSE(StoreCover(covers, dir.File("gone.mp3"), kJpeg));
    EXPECT_FALSE(StoreCover("", song, kJpeg));
}

// Sets an environment variable for the scope's lifetime.
class ScopedVariable {
  public:
    // Keeps the pointer to the name, which must therefore outlive the object; the callers pass
    // literals. The old value is copied before setenv, which may overwrite the memory getenv
    // points to.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed again, not left empty, since the two can mean
    // different things to the code that reads it.
    ~ScopedVariable() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(CoverCache, TheDirectoryFollowsTheDesktopsCacheHome) {
    ScopedVariable home("HOME", "/home/someone");
    {
        ScopedVariable cache("XDG_CACHE_HOME", "/var/cache/someone");
        EXPECT_EQ(CoverCacheDirectory(), "/var/cache/someone/trackfold/covers");
    }
    // The desktop's rules accept only absolute paths here, so a relative one is ignored and the
    // cache falls back to .cache under HOME.
    ScopedVariable relative("XDG_CACHE_HOME", "relative");
    EXPECT_EQ(CoverCacheDirectory(), "/home/someone/.cache/trackfold/covers");
}

}  // namespace
}  // namespace trackfold
