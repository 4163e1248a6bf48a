#pragma once

#include <optional>
#include <string>

namespace trackfold {

// Where the covers handed to the desktop's sound applet are kept:
// $XDG_CACHE_HOME/trackfold/covers (~/.cache/trackfold/covers); empty without a home.
std::string CoverCacheDirectory();

// The file in `directory` that holds `cover`, the picture in the song at `songPath`: written the
// first time it is asked for, found again afterwards. Its name is a hash of the song's path, size
// and time of change, so an edited song gets its cover anew. Nothing when the song is gone, the
// bytes are no picture of a kind a viewer knows by its extension (JPEG, PNG, GIF, WebP, BMP), or
// the file cannot be written.
std::optional<std::string> StoreCover(const std::string& directory, const std::string& songPath,
                                      const std::string& cover);

}  // namespace trackfold
