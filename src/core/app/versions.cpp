#include "app/versions.h"

#include <mpg123.h>

namespace trackfold {

std::string ProgramVersion() {
    return TRACKFOLD_VERSION;
}

std::vector<LibraryVersion> CoreLibraryVersions() {
    std::vector<LibraryVersion> libraries;
    // The version of the package built against; API versions tell builds of one release apart.
    libraries.push_back({"libmpg123", std::string(TRACKFOLD_MPG123_VERSION) + " (API " +
                                          std::to_string(MPG123_API_VERSION) + ")"});
    // Every further library the core links (TagLib, ...) adds its line here.
    return libraries;
}

std::string VersionText(const std::string& programName,
                        const std::vector<LibraryVersion>& libraries) {
    std::string text = programName + " " + ProgramVersion() + "\n";
    for (const LibraryVersion& library : libraries)
        text += library.name + " " + library.version + "\n";
    return text;
}

}  // namespace trackfold
