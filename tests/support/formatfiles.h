#pragma once

// Song files of the formats beside MPEG, made at test time by ffmpeg from a sine tone: one second
// at 44.1 kHz (Opus at 48 kHz), stereo, with the tag texts given.

#include <string>
#include <utility>
#include <vector>

namespace trackfold::testing {

using TagTexts = std::vector<std::pair<std::string, std::string>>;

// The extension ffmpeg's encoder for `ext` (".flac", ".ogg", ".opus", ".m4a", ".aac", ".wav",
// ".aiff") is chosen by; `tags` are ffmpeg metadata keys (artist, title, album, date, genre,
// comment, track). Fails the test (and returns false) when ffmpeg does not make the file.
bool MakeFormatFile(const std::string& path, const std::string& ext, const TagTexts& tags = {},
                    double seconds = 1.0);

// An MP4 file (plain "isom", as ffmpeg's mp4 muxer writes it) whose audio ffmpeg's encoder
// `codec` made (alac, ac3, eac3, flac, opus, aac).
bool MakeMp4File(const std::string& path, const std::string& codec, const TagTexts& tags = {});

// The MD5 of the audio packets of the file at `path` as ffmpeg copies them out (-map 0:a -c copy
// -f md5): the same for two files whose audio is the same, whatever their tags. Empty when
// ffmpeg cannot read the file.
std::string AudioMd5(const std::string& path);

// Runs a program with `args` (no shell); its exit status, or -1 when it could not run.
int RunProgram(const std::vector<std::string>& args);

}  // namespace trackfold::testing
