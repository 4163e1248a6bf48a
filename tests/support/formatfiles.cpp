/*
 * Makes and inspects test audio by running ffmpeg as a child process and judging it by its exit
 * status. MakeFormatFile and MakeMp4File pick the codec arguments, and both go through Encode,
 * which builds the command line and fails the test when ffmpeg does not succeed. AudioMd5 leaves
 * the test alone and answers a failed run with an empty string.
 */
#include "formatfiles.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>

extern char** environ;

namespace trackfold::testing {

int RunProgram(const std::vector<std::string>& args) {
    // The pointers refer into args, which outlives the spawn. The list must end with a null
    // pointer, and args must at least name the program, which is looked up in PATH.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

bool Encode(const std::string& path, const std::string& rate, double seconds, const TagTexts& tags,
            const std::vector<std::string>& codec) {
    std::vector<std::string> args = {
        "ffmpeg",
        "-nostdin",
        "-v",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        "sine=frequency=440:sample_rate=" + rate + ":duration=" + std::to_string(seconds),
        "-ac",
        "2",
        "-map_metadata",
        "-1"};
    for (const auto& [key, value] : tags) {
        args.push_back("-metadata");
        args.push_back(key + "=" + value);
    }
    // ffmpeg applies options to the next file named, so the metadata and codec options must stand
    // after the input and before the output path.
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(path);
    const int status = RunProgram(args);
    EXPECT_EQ(status, 0) << "ffmpeg could not make " << path;
    return status == 0;
}

}  // namespace

std::string AudioMd5(const std::string& path) {
    const std::string out = path + ".md5";
    if (RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:a", "-c",
                    "copy", "-f", "md5", out}) != 0)
        return {};
    std::ifstream file(out);
    std::string md5;
    // The line is kept as ffmpeg wrote it, its "MD5=" prefix included, which is enough for
    // comparing two files.
    std::getline(file, md5);
    std::remove(out.c_str());
    return md5;
}

bool MakeMp4File(const std::string& path, const std::string& codec, const TagTexts& tags) {
    // "-strict -2" admits encoders that ffmpeg marks as experimental, and "-f mp4" fixes the
    // container whatever the path's extension.
    return Encode(path, "48000", 1.0, tags, {"-c:a", codec, "-strict", "-2", "-f", "mp4"});
}

bool MakeFormatFile(const std::string& path, const std::string& ext, const TagTexts& tags,
                    double seconds) {
    static const std::map<std::string, std::vector<std::string>> kCodecs = {
        {".flac", {"-c:a", "flac"}},
        {".ogg", {"-c:a", "libvorbis", "-b:a", "128k"}},
        {".opus", {"-c:a", "libopus", "-b:a", "64k"}},
        {".m4a", {"-c:a", "aac", "-b:a", "128k"}},
        {".aac", {"-c:a", "aac", "-b:a", "128k", "-f", "adts"}},
        {".wav", {"-c:a", "pcm_s16le", "-f", "wav"}},
        {".aiff", {"-c:a", "pcm_s16be", "-f", "aiff", "-write_id3v2", "1"}},
    };
    const auto codec = kCodecs.find(ext);
    // An extension outside the table, such as ".mp3", fails the test before ffmpeg is started.
    if (codec == kCodecs.end()) {
        ADD_FAILURE() << "no encoder for " << ext;
        return false;
    }
    // The Opus encoder does not accept 44100 Hz.
    return Encode(path, ext == ".opus" ? "48000" : "44100", seconds, tags, codec->second);
}

}  // namespace trackfold::testing
