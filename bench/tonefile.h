#pragma once

// The song files the benchmarks read: a stereo tone of some seconds with the same five tag texts,
// made by ffmpeg with the encoder options given ("-c:a flac").

#include <cstdlib>
#include <filesystem>
#include <string>

namespace trackfold {

inline void MakeToneFile(const std::filesystem::path& path, const std::string& codec,
                         int seconds = 10) {
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=" +
        std::to_string(seconds) +
        " -ac 2 -metadata artist='Some Artist' -metadata title='Some Title' -metadata "
        "album='An Album' -metadata date=2001 -metadata genre=Rock " +
        codec + " '" + path.string() + "'";
    if (std::system(command.c_str()) != 0) std::abort();
}

}  // namespace trackfold
